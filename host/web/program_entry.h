// The program the page runs: the demonstration program.
#pragma once

namespace web {

struct ProgramEntry {
  void (*main)();
  void (*reset)();  // puts the program's globals back to their load values
  bool is_demo;     // the demonstration program (else the self-demonstration)
};

ProgramEntry page_program();

}  // namespace web
