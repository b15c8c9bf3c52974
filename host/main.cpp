// wxl: runs the demonstration program in a window or headless.
#include "host/prompt.h"
#include "host/wxl.h"

#if WXL_HAVE_DEMO
#include "demo/program.h"
#else
#include "host/selfdemo.h"
#endif

int main(int argc, char** argv) {
  wxl::Program program;
  program.data_dir = WXL_DEFAULT_DIR;
  program.command = host::kDemoCommand;
#if WXL_HAVE_DEMO
  program.entry = demo::program_main;
  program.reset = demo::reset_program;
  program.about = host::kDemoAbout;
  program.title = "the WXL GRAPHIC FUNCTION demonstration";
  program.set_after_item_hook = demo::set_after_demo_hook;
#else
  program.entry = host::selfdemo_main;
  program.title = "the machine's self-demonstration";
#endif
  return wxl::run(argc, argv, program);
}
