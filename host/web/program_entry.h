// The program a page runs, as its front end needs it: the entry, the reset
// of its globals, and the DOS screen before it starts.
#pragma once

#include <string>

#include "host/wxl.h"

namespace web {

struct ProgramEntry {
  void (*main)();
  void (*reset)();      // puts the program's globals back to their load values
  std::string about;    // the line above the DOS prompt
  std::string command;  // the command typed at the prompt
};

// The entry of `program` (a reset that does nothing where it has none).
ProgramEntry entry_of(const wxl::Program& program);

}  // namespace web
