// The program the page runs: its entry and the reset of its globals before
// each run.
#pragma once

namespace web {

struct ProgramEntry {
  void (*main)();
  void (*reset)();
};

ProgramEntry page_program();

}  // namespace web
