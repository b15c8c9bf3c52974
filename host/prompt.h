// The DOS screen before the program starts, the same in every front end: a
// line saying which keys the program takes and the prompt with the command
// just typed.
#pragma once

#include <string_view>

#include "pc/machine/machine.h"

namespace host {

// The demonstration program's line above the prompt, and its command.
inline constexpr char kDemoAbout[] =
    "Menu keys: a to p run a demonstration, q redraws the menu, ESC quits.";
inline constexpr char kDemoCommand[] = "WXL";
// The self-demonstration's.
inline constexpr char kSelfDemoAbout[] = "Self-demonstration: a test picture; any key ends it.";
inline constexpr char kSelfDemoCommand[] = "WXL /SELFTEST";

// `about` on the top line (none when empty), then the prompt with `command`.
void write_prompt(pc::Machine& machine, std::string_view about, std::string_view command);

// `demo`: the demonstration program's screen (else the self-demonstration's).
void write_prompt(pc::Machine& machine, bool demo);

// The screen after the program has ended, as DOS leaves it: in text mode,
// the program's standard output `output` at the cursor (the row after the
// last one with text) and a fresh prompt; then the beam runs until a frame
// shows it. In graphics the picture stays.
void write_prompt_after_exit(pc::Machine& machine, std::string_view output);

}  // namespace host
