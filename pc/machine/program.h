// Runs a program on a machine until it returns, exits or is powered off.
#pragma once

#include "pc/machine/machine.h"

namespace pc {

enum class ProgramEnd : uint8_t { Returned, Exited, PoweredOff };

struct ProgramResult {
  ProgramEnd end;
  int status;  // the exit status (0 when returned or powered off)
};

// Binds `machine` as the current machine, starts a fresh program data
// segment and calls `entry`. Exceptions other than the machine's own pass on.
ProgramResult run_program(Machine& machine, void (*entry)());

}  // namespace pc
