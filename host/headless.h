// The headless runner: no window, no throttling. Virtual time runs as fast
// as the host allows; when the program waits for a key, time jumps to the
// next scripted key; a run whose script has no key left ends (status 3).
#pragma once

#include "host/front_end.h"

namespace host {

class HeadlessHost final : public FrontEnd {
 public:
  using FrontEnd::FrontEnd;
  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;

 protected:
  bool start_display(std::string& error) override;
  void stop_display() override;

 private:
  void check_signal(pc::Machine& machine);
};

}  // namespace host
