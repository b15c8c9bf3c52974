// The signals that end a run: SIGINT, SIGTERM, SIGHUP and SIGPIPE. While a
// run is on they power the watched machine off at once, so the program
// unwinds at its next bus access (or a long file read ends) within a
// fraction of a second, and the run ends with 128 + the signal's number
// and writes no output.
#pragma once

#include <csignal>

namespace pc {
class Machine;
}

namespace host {

class StopSignals {
 public:
  // Installs the handlers (the window's SDL installs none of its own).
  StopSignals();
  // Puts the previous handlers back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The machine a signal powers off; null for none. A signal caught before
  // powers it off at once.
  void watch(pc::Machine* machine);
  // The first signal caught, or 0.
  int caught() const;

  // Holds the signals back while the outputs are put in place, so that
  // they are all there or none is; a signal held back is caught after.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    sigset_t old_;
  };

 private:
  struct sigaction old_[4];
};

}  // namespace host
