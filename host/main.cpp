// wxl: runs the demonstration program in a window or headless.
#include "host/data_dir.h"
#include "host/prompt.h"
#include "host/wxl.h"

#if WXL_HAVE_DEMO
#include "demo/program.h"
#else
#include "host/selfdemo.h"
#endif

int main(int argc, char** argv) {
  wxl::Program program;
  // The picture files and the tour: installed beside bin/ (share/wxl), or
  // in the build tree's data/; else the current directory.
  program.data_dir =
      host::data_dir_beside_executable(argv[0], {WXL_DATA_INSTALLED, WXL_DATA_IN_BUILD});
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
