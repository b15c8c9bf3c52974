// The wxl command around a program: options, --help and --version, then the
// headless runner or the window.
#include "host/wxl.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/options.h"
#include "host/window.h"

namespace wxl {

namespace {

// Turns a command line into one run of a program. run parses the options and answers errors, help
// and version itself; otherwise it picks the headless or the window front end and hands over to
// run_with. There prepare must succeed before the program runs: on failure its message goes to
// stderr and the usage status is returned.
template <class FrontEndType>
int run_with(const host::Options& options, const Program& program) {
  FrontEndType front_end(options);
  std::string error;
  if (!front_end.prepare(error)) {
    std::fprintf(stderr, "wxl: %s\n", error.c_str());
    return host::kExitUsage;
  }
  return front_end.run(program);
}

}  // namespace

int run(int argc, char** argv, const Program& program) {
  if (program.entry == nullptr) {
    std::fputs("wxl: the program given to wxl::run has no entry\n", stderr);
    return host::kExitFailed;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string dir = program.data_dir.empty() ? "." : program.data_dir;
  host::ParsedOptions parsed = host::parse_options(args, dir);
  // A parse error already found keeps its own message; the demo check only adds one when there is
  // none.
  if (parsed.error.empty() && parsed.options.demo_key != 0 &&
      program.set_after_item_hook == nullptr) {
    parsed.error = "--demo needs a program with a menu; this one has none";
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "wxl: %s (wxl --help lists the options)\n", parsed.error.c_str());
    return host::kExitUsage;
  }
  const host::Options& options = parsed.options;
  if (options.help) {
    std::fputs(host::help_text(program.title).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(host::version_text().c_str(), stdout);
    return 0;
  }
  if (options.headless) return run_with<host::HeadlessHost>(options, program);
  return run_with<host::WindowHost>(options, program);
}

int run(int argc, char** argv, void (*entry)()) {
  Program program;
  // A null entry is not checked here, since the call below refuses it with kExitFailed.
  program.entry = entry;
  return run(argc, argv, program);
}

}  // namespace wxl
