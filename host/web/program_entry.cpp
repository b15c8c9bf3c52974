// The program the page runs.
#include "host/web/program_entry.h"

#include "demo/program.h"

namespace web {

ProgramEntry page_program() {
  return {demo::program_main, demo::reset_program, true};
}

}  // namespace web
