// Page options: --name value pairs built by page.js from the URL query.
#include "host/web/options.h"

#include <string_view>

#include "host/number_text.h"

namespace web {

namespace {

// A number within [low, high].
bool parse_number(const std::string& text, double low, double high, double& out) {
  return host::parse_double(text, out) && out >= low && out <= high;
}

}  // namespace

PageOptions parse_page_options(int argc, char** argv) {
  PageOptions o;
  o.machine.dir = "/data";
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) {
      o.error = "option " + std::string(name) + " needs a value";
      return o;
    }
    const std::string value = argv[++i];
    if (name == "--keys") {
      o.scripted = true;
      o.keys = value;
    } else if (name == "--frames") {
      if (!host::parse_count(value, o.max_frames)) o.error = "frames: not a count: '" + value + "'";
    } else if (name == "--seconds") {
      if (!parse_number(value, 1e-6, 86400, o.max_seconds)) {
        o.error = "seconds: above 0, at most 86400: '" + value + "'";
      }
    } else if (name == "--hashes") {
      o.hashes = value == "1" || value == "true" || value == "yes";
    } else if (name == "--speed") {
      if (!parse_number(value, 0.01, 100, o.machine.speed)) {
        o.error = "speed: a number from 0.01 to 100: '" + value + "'";
      }
    } else if (name == "--adapter") {
      if (value == "vga") {
        o.machine.adapter = pc::Adapter::Vga;
      } else if (value == "ega") {
        o.machine.adapter = pc::Adapter::Ega;
      } else {
        o.error = "adapter: vga or ega: '" + value + "'";
      }
    } else {
      o.error = "unknown option " + std::string(name);
    }
    if (!o.error.empty()) return o;
  }
  return o;
}

}  // namespace web
