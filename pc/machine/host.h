// What the machine asks of the front end that drives it. The machine enters
// its host only here, so a front end that must yield (a browser) yields here.
#pragma once

#include <string_view>

#include "pc/machine/frame.h"

namespace pc {

class Machine;

class Host {
 public:
  virtual ~Host() = default;
  // A frame is finished (start of vertical retrace). The host presents or
  // records it, delivers pending keys and may throttle or power off.
  virtual void frame(Machine& machine, const Frame& frame) = 0;
  // The program blocks on an empty keyboard buffer. The host must return with
  // a key delivered, or with virtual time advanced (machine.idle_until), or
  // power the machine off; the machine calls again while the buffer is empty.
  virtual void wait_key(Machine& machine) = 0;
  // Text the program writes to standard output.
  virtual void console_output(std::string_view text) = 0;
  // Virtual time reached the stop the host set (Machine::stop_at), mid-frame
  // or anywhere: the host may hold the machine here, as in frame().
  virtual void stop(Machine& /*machine*/) {}
};

}  // namespace pc
