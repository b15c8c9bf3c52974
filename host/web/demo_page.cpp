// The page of wxl itself: the demonstration program.
#include "demo/program.h"
#include "host/prompt.h"
#include "host/web/page_run.h"

// Fills a program description with the demonstration's functions and texts, then hands it to the
// page runner, whose result becomes main's.
int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = demo::program_main;
  program.reset = demo::reset_program;
  program.about = host::kDemoAbout;
  program.command = host::kDemoCommand;
  program.set_after_item_hook = demo::set_after_demo_hook;
  return web::run_page(argc, argv, program, "demo");
}
