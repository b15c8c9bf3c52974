// The wxl command for a program of your own: the window, --headless, key
// scripts, every output (screenshot, frames, GIF, frame hashes, memory
// dump), --speed, --adapter and the other options, with wxl's exit statuses
// and messages, around any entry written for the emulated PC (pc/pc.h and
// the library gfx/gfx.h). wxl itself is the demonstration program given to
// this call.
//
//   #include "gfx/gfx.h"
//   #include "host/wxl.h"
//
//   void hello() {  // what DOS would call main
//     gfx_init();
//     ...
//     pc::key_read();
//     gfx_close();
//   }
//
//   int main(int argc, char** argv) { return wxl::run(argc, argv, hello); }
#pragma once

#include <functional>
#include <string>

namespace wxl {

// The hook a menu program calls when one of its items returns, with the
// item's key. It carries its own context (the front end captures itself).
using AfterItemHook = std::function<void(char key)>;

// A program for the emulated PC, as the front end runs it.
struct Program {
  // What DOS would call main. It ends by returning (exit status 0) or by
  // pc::program_exit(status); the front end may power the machine off
  // under it (the window closed, the run over), which unwinds it.
  void (*entry)() = nullptr;
  // Puts the program's own globals back to their load values; called
  // before the program starts. Null when it keeps none.
  void (*reset)() = nullptr;
  // The command shown typed at the DOS prompt before the program starts.
  std::string command = "PROGRAM";
  // The line the text screen shows above the prompt; empty for none.
  std::string about;
  // What --help says the command runs ("Runs ... on an emulated PC").
  std::string title = "a program";
  // The program's current directory (where it opens its files) when --dir
  // is not given; empty for the directory the command is started in.
  std::string data_dir;
  // Only for a program with a menu: installs the hook its menu calls after
  // an item returns (an empty hook removes it). With it, --demo KEY types
  // KEY at the first menu and ends the run once the item's last picture has
  // been displayed. Null: the program has no menu and --demo is refused.
  void (*set_after_item_hook)(AfterItemHook hook) = nullptr;
};

// Runs the wxl command line `argv` (argv[0] is the command's own path) with
// `program`; returns the exit status for main. `--program demo` (the
// default) names `program`, `--program selfdemo` the machine's test picture.
int run(int argc, char** argv, const Program& program);

// The same for a bare entry: a Program with only its entry set.
int run(int argc, char** argv, void (*entry)());

}  // namespace wxl
