// A benchmark host's key waits: the script's next key when it is due, the
// machine run on to it meanwhile, and the run ended (powered off) when the
// script has no key left.
#pragma once

#include "host/key_script.h"
#include "pc/machine/machine.h"

namespace bench {

// Returns false when the script had no key left and the machine was
// powered off.
inline bool type_script_key(host::KeyFeeder& feeder, pc::Machine& machine) {
  if (feeder.observe(machine, machine.frames_delivered())) return true;
  if (feeder.done()) {
    machine.power_off();
    return false;
  }
  // Run on to the next key's time, at least a millisecond (frame waits
  // need the beam to move).
  const pc::Picos step = machine.now() + pc::kPicosPerSecond / 1000;
  const pc::Picos due = feeder.due_time();
  machine.idle_until(due > step ? due : step);
  return true;
}

}  // namespace bench
