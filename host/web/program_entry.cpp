// The program entry the build chose.
#include "host/web/program_entry.h"

#if WXL_HAVE_DEMO
#include "demo/program.h"
#else
#include "host/selfdemo.h"
#endif

namespace web {

#if WXL_HAVE_DEMO
ProgramEntry page_program() {
  return {demo::program_main, demo::reset_program, true};
}
#else
namespace {
void no_globals() {}
}  // namespace

ProgramEntry page_program() {
  return {host::selfdemo_main, no_globals, false};
}
#endif

}  // namespace web
