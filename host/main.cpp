// wxl: runs the demonstration program in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/options.h"
#include "host/window.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const host::ParsedOptions parsed = host::parse_options(args, WXL_DEFAULT_DIR, WXL_HAVE_DEMO != 0);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "wxl: %s (wxl --help lists the options)\n", parsed.error.c_str());
    return host::kExitUsage;
  }
  const host::Options& options = parsed.options;
  if (options.help) {
    std::fputs(host::help_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(host::version_text().c_str(), stdout);
    return 0;
  }
  std::string error;
  if (options.headless) {
    host::HeadlessHost front_end(options);
    if (!front_end.prepare(error)) {
      std::fprintf(stderr, "wxl: %s\n", error.c_str());
      return host::kExitUsage;
    }
    return front_end.run();
  }
  host::WindowHost front_end(options);
  if (!front_end.prepare(error)) {
    std::fprintf(stderr, "wxl: %s\n", error.c_str());
    return host::kExitUsage;
  }
  return front_end.run();
}
