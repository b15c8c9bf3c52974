// The DOS screen before the program starts, the same in every front end: a
// line saying which keys the program takes and the prompt with the command
// just typed.
#pragma once

#include "pc/machine/machine.h"

namespace host {

// `demo`: the demonstration program (else the self-demonstration).
void write_prompt(pc::Machine& machine, bool demo);

}  // namespace host
