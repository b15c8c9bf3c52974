// The DOS screen before the program starts, as wxl shows it: a line saying
// which keys the menu takes and the prompt with the command just typed.
#pragma once

#include "host/web/program_entry.h"
#include "pc/machine/machine.h"

namespace web {

void write_prompt(pc::Machine& machine, const ProgramEntry& program);

}  // namespace web
