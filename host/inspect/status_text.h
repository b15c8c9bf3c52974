// The inspector's lines about time, the beam and the frame's traffic.
#pragma once

#include <string>
#include <vector>

#include "host/inspect/state.h"

namespace host::inspect {

// "Machine frame 12  time 1.234567 s" (the machine's numbering: see
// State::frame), the beam ("Beam line 400 dot 0, vertical
// retrace"), the bus, the frame's port writes and memory bytes, the latches
// and the DAC entries written this frame.
std::vector<std::string> status_lines(const State& state);

}  // namespace host::inspect
