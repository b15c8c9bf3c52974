// A wxl::Program as the page runs it.
#include "host/web/program_entry.h"

namespace web {

namespace {
void no_globals() {}
}  // namespace

ProgramEntry entry_of(const wxl::Program& program) {
  return {program.entry, program.reset != nullptr ? program.reset : no_globals, program.about,
          program.command};
}

}  // namespace web
