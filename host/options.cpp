// Command-line parsing: --name VALUE or --name=VALUE, one error line for
// anything wrong.
#include "host/options.h"

#include "host/number_text.h"

namespace host {

namespace {

// Options that take a value.
const char* const kValued[] = {"--keys",         "--demo",       "--program",    "--frames",
                               "--seconds",      "--screenshot", "--frames-dir", "--record",
                               "--frame-hashes", "--dump-vram",  "--dir",        "--speed",
                               "--adapter",      "--aspect",     "--scale"};
// Options that take none.
const char* const kFlags[] = {"--headless", "--aspect-png", "--fullscreen",
                              "--help",     "-h",           "--version"};

bool is_one_of(const std::string& name, const char* const* list, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (name == list[i]) return true;
  }
  return false;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args, const std::string& default_dir,
                            bool have_demo) {
  ParsedOptions r;
  Options& o = r.options;
  o.dir = default_dir;
  o.program = have_demo ? ProgramChoice::Demo : ProgramChoice::SelfDemo;
  o.command_line = "WXL";
  const auto fail = [&r](const std::string& message) {
    r.error = message;
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool has_value = false;
    const size_t eq = name.find('=');
    if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    const bool valued = is_one_of(name, kValued, std::size(kValued));
    if (!valued && !is_one_of(name, kFlags, std::size(kFlags))) {
      if (name.empty() || name[0] != '-') return fail("unexpected argument '" + name + "'");
      return fail("unknown option '" + name + "'");
    }
    if (!valued && has_value) return fail(name + " takes no value");
    if (valued && !has_value) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      value = args[++i];
    }
    if (name == "--headless") {
      o.headless = true;
    } else if (name == "--aspect-png") {
      o.aspect_png = true;
    } else if (name == "--fullscreen") {
      o.fullscreen = true;
    } else if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--keys") {
      o.keys = value;
    } else if (name == "--demo") {
      if (value.size() != 1 || value[0] < 'a' || value[0] > 'p') {
        return fail("--demo takes a menu key a to p, not '" + value + "'");
      }
      o.demo_key = value[0];
    } else if (name == "--program") {
      if (value == "demo") {
        if (!have_demo) return fail("this wxl was built without the demonstration program");
        o.program = ProgramChoice::Demo;
      } else if (value == "selfdemo") {
        o.program = ProgramChoice::SelfDemo;
      } else {
        return fail("--program takes demo or selfdemo, not '" + value + "'");
      }
    } else if (name == "--frames") {
      if (!parse_count(value, o.frames) || o.frames == 0) {
        return fail("--frames takes a whole number of frames above 0, not '" + value + "'");
      }
    } else if (name == "--seconds") {
      if (!parse_double(value, o.seconds) || o.seconds <= 0 || o.seconds > 86400) {
        return fail("--seconds takes seconds above 0 (at most 86400), not '" + value + "'");
      }
    } else if (name == "--speed") {
      if (!parse_double(value, o.speed) || o.speed < 0.01 || o.speed > 100) {
        return fail("--speed takes a factor from 0.01 to 100, not '" + value + "'");
      }
    } else if (name == "--scale") {
      uint64_t n = 0;
      if (!parse_count(value, n) || n < 1 || n > 16) {
        return fail("--scale takes a whole number from 1 to 16, not '" + value + "'");
      }
      o.scale = static_cast<int>(n);
    } else if (name == "--adapter") {
      if (value == "vga") {
        o.adapter = pc::Adapter::Vga;
      } else if (value == "ega") {
        o.adapter = pc::Adapter::Ega;
      } else {
        return fail("--adapter takes vga or ega, not '" + value + "'");
      }
    } else if (name == "--aspect") {
      if (value == "4:3") {
        o.square = false;
      } else if (value == "square") {
        o.square = true;
      } else {
        return fail("--aspect takes 4:3 or square, not '" + value + "'");
      }
    } else {
      if (value.empty()) return fail(name + " needs a value");
      if (name == "--screenshot") o.screenshot = value;
      if (name == "--frames-dir") o.frames_dir = value;
      if (name == "--record") o.record = value;
      if (name == "--frame-hashes") o.frame_hashes = value;
      if (name == "--dump-vram") o.dump_vram = value;
      if (name == "--dir") o.dir = value;
    }
  }
  if (o.demo_key != 0 && o.program != ProgramChoice::Demo) {
    return fail("--demo needs the demonstration program (--program demo)");
  }
  return r;
}

std::string help_text(const std::string& title) {
  return "Usage: wxl [OPTION]...\nRuns " + title + R"( on an emulated PC with a VGA:
in a window, or with --headless as fast as the host allows.

Running:
  --headless            no window, no throttling; the same keys give the
                        same frames on every run
  --keys SCRIPT         keys to type: inline or @FILE (see below)
  --demo KEY            type KEY (a to p) at the first menu and end when that
                        demonstration returns
  --frames N            end after N displayed frames
  --seconds S           end at S seconds of virtual time
  --program NAME        demo (the default) or selfdemo (the machine's own test
                        picture)
  --dir DIR             the program's current directory (its picture files)
  --speed X             scale the machine's speed (0.01 to 100)
  --adapter vga|ega     the display adapter (ega: the program declines it)

Outputs (written when the run ends, or as frames come):
  --screenshot FILE     the last displayed frame as PNG
  --aspect-png          write PNGs aspect-corrected in RGB (square pixels)
  --frames-dir DIR      every displayed frame as DIR/frame-NNNNNN.png
  --record FILE         an animated GIF of the run
  --frame-hashes FILE   one line per displayed frame: number and pixel hash
  --dump-vram FILE      the four planes, the DAC and the register files

Window:
  --aspect 4:3|square   picture shape: a 4:3 monitor (default) or square pixels
  --scale N             starting size: N times the picture (default: fit)
  --fullscreen          start in fullscreen
  Alt+Enter             fullscreen on/off
  Alt+S                 screenshot to wxl-NNNN.png in the current directory
  Alt+R                 start/stop recording wxl-NNNN.gif
  Alt+P                 pause/resume
  Alt+Q                 quit (as does closing the window)
  Every other key goes to the program.

Key scripts: items separated by spaces; a single character types that key;
  esc enter space tab backspace hash f1-f12 up down left right home end pgup
  pgdn ins del name keys; 30f waits 30 frames, 2s or 250ms virtual time;
  # starts a comment. Each key is typed once the program has taken the key
  before it and the waits before it have passed.

Exit status: the program's own (0 when it returns, or at --frames/--seconds,
  or when the window is closed); 1 for a run that failed (no display, a write
  error); 2 for a bad command line; 3 when the program waits for a key and
  the key script has none left.

  --help                this text
  --version             the version
)";
}

std::string version_text() {
  return "wxl " WXL_VERSION "\n";
}

}  // namespace host
