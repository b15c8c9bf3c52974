// Headless runner: frames go to the outputs only; the script alone types
// keys, and a run whose script has no keys left ends.
#include "host/headless.h"

namespace host {

void HeadlessHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  on_frame(machine, frame);
}

void HeadlessHost::wait_key(pc::Machine& machine) {
  wait_for_script(machine);
}

}  // namespace host
