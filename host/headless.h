// The headless runner: no window, no throttling. Virtual time runs as fast
// as the host allows; when the program waits for a key, time jumps to the
// next scripted key; a run whose script has no key left ends (status 3).
#pragma once

#include "host/front_end.h"

namespace host {

class HeadlessHost final : public FrontEnd {
 public:
  explicit HeadlessHost(const Options& options) : FrontEnd(options) {
    end_when_out_of_keys(
        "; type keys with --keys (e.g. --keys \"a 2s esc\"), or hold the run "
        "with --frames or --seconds");
  }
  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  void stop(pc::Machine& machine) override { inspect_mid_frame(machine); }
};

}  // namespace host
