// The program runner: binds the machine and turns the machine's unwinding
// exceptions into a result.
#include "pc/machine/program.h"

#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {

void reset_data_segment();

ProgramResult run_program(Machine& machine, void (*entry)()) {
  MachineScope scope(machine);
  reset_data_segment();
  try {
    entry();
  } catch (const ProgramExit& e) {
    return {ProgramEnd::Exited, e.status};
  } catch (const PowerOff&) {
    return {ProgramEnd::PoweredOff, 0};
  }
  return {ProgramEnd::Returned, 0};
}

}  // namespace pc
