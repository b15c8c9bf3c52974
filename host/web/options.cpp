// Page options: --name value pairs built by page.js from the URL query.
#include "host/web/options.h"

#include <cstdlib>
#include <string_view>

namespace web {

namespace {

bool parse_count(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 12) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

bool parse_speed(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && out >= 0.01 && out <= 100;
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
      if (!parse_count(value, o.max_frames)) o.error = "frames: not a count: '" + value + "'";
    } else if (name == "--hashes") {
      o.hashes = value == "1" || value == "true" || value == "yes";
    } else if (name == "--speed") {
      if (!parse_speed(value, o.machine.speed)) {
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
