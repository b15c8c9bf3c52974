// wxl: runs the demonstration program in a window or headless.
#include "demo/program.h"
#include "host/data_dir.h"
#include "host/prompt.h"
#include "host/wxl.h"

int main(int argc, char** argv) {
  wxl::Program program;
  // The picture files and the tour: installed beside bin/ (share/wxl), or
  // in the build tree's data/; else the current directory.
  program.data_dir =
      host::data_dir_beside_executable(argv[0], {WXL_DATA_INSTALLED, WXL_DATA_IN_BUILD});
  program.command = host::kDemoCommand;
  program.entry = demo::program_main;
  program.reset = demo::reset_program;
  program.about = host::kDemoAbout;
  program.title = "the WXL GRAPHIC FUNCTION demonstration";
  program.set_after_item_hook = demo::set_after_demo_hook;
  return wxl::run(argc, argv, program);
}
