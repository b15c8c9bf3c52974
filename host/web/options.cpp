// Page options: --name value pairs built by page.js from the URL query,
// read by wxl's own option table (the options it marks for the page).
#include "host/web/options.h"

#include <vector>

#include "host/options.h"

namespace web {

PageOptions parse_page_options(int argc, char** argv) {
  PageOptions o;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      o.error = name + " needs a value";
      return o;
    }
    args.push_back(name);
    args.emplace_back(argv[++i]);
  }
  const host::ParsedOptions parsed = host::parse_options(args, "/data", host::kInPage);
  if (!parsed.error.empty()) {
    o.error = parsed.error;
    return o;
  }
  const host::Options& h = parsed.options;
  o.machine.dir = h.dir;
  o.machine.speed = h.speed;
  o.machine.adapter = h.adapter;
  o.machine.bus = h.bus;
  o.demo_key = h.demo_key;
  o.scripted = h.keys_given && h.demo_key == 0;
  o.keys = h.keys;
  if (o.demo_key != 0 && (h.frames != 0 || h.seconds > 0)) {
    // A link that plays a demonstration runs live, for as long as it is
    // watched; only a script run in virtual time stops at a limit.
    o.error = "--frames and --seconds end a run of keys in virtual time, not a --demo link";
    return o;
  }
  o.max_frames = h.frames;
  o.max_seconds = h.seconds;
  o.hashes = h.hashes;
  o.scaling = h.scaling;
  o.inspect = h.inspect;
  return o;
}

}  // namespace web
