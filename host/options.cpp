// Command-line parsing: --name VALUE or --name=VALUE, one error line for
// anything wrong. Every option is one row of kOptions: parsing, --help and
// the page's URL options all read it.
#include "host/options.h"

#include <cstdio>

#include "host/hot_keys.h"
#include "host/number_text.h"

namespace host {

namespace {

// The help text is laid out in sections; each option names its own.
enum class Section : uint8_t { Running, Outputs, Window, Other };

// Applies an option's value to the options; "" or the one-line error.
using Setter = std::string (*)(Options& o, const std::string& value);

// One row of the option table. Two rows may share a name if their scopes differ, as the two
// --inspect rows do: a flag on the command line, an option with a value in the page.
struct OptionSpec {
  const char* name;   // "--keys"
  // Besides being help text, this decides the parsing: with a name here parse_options demands a
  // value, and with nullptr it refuses one.
  const char* value;  // the value's name in --help; nullptr: a flag
  Setter set;         // what it sets
  const char* help;   // its --help text (lines after the first indented); nullptr: not listed
  Section section;    // where --help lists it
  unsigned scope;     // kOnCommandLine, kInPage or both
};

// A text value that must not be empty (a file or directory name).
std::string set_path(std::string& field, const std::string& name, const std::string& value) {
  // An empty value can arrive as "--dir=" or as an empty argument. The field is then left as it
  // was.
  if (value.empty()) return name + " needs a value";
  field = value;
  return "";
}

// Row order is the order of option_names and, within a section, of --help. find_option stops at
// the first row matching both name and scope, so a second row for the same name and scope would
// never be reached.
const OptionSpec kOptions[] = {
    {"--headless", nullptr,
     [](Options& o, const std::string&) {
       o.headless = true;
       return std::string();
     },
     "no window, no throttling; the same keys give the\nsame frames on every run", Section::Running,
     kOnCommandLine},
    {"--keys", "SCRIPT",
     [](Options& o, const std::string& v) {
       // An empty script is accepted here, unlike an empty path; keys_given records that the
       // option was present whatever its text.
       o.keys = v;
       o.keys_given = true;
       return std::string();
     },
     "keys to type: inline or @FILE (see below)", Section::Running, kOnCommandLine | kInPage},
    {"--demo", "KEY",
     [](Options& o, const std::string& v) {
       // Exactly one lower-case letter passes: "A", "q" and "ab" are refused. A demo_key of 0
       // therefore stays free to mean that no key was given, which parse_options relies on.
       if (v.size() != 1 || v[0] < 'a' || v[0] > 'p') {
         return "--demo takes a menu key a to p, not '" + v + "'";
       }
       o.demo_key = v[0];
       return std::string();
     },
     "type KEY (a to p) at the first menu and end when that\ndemonstration returns",
     Section::Running, kOnCommandLine | kInPage},
    {"--frames", "N",
     [](Options& o, const std::string& v) {
       // parse_count sets only the upper limit and accepts 0, so zero is refused separately.
       if (!parse_count(v, kMaxFrames, o.frames) || o.frames == 0) {
         return "--frames takes a whole number of frames above 0, not '" + v + "'";
       }
       return std::string();
     },
     "end after N displayed frames", Section::Running, kOnCommandLine | kInPage},
    {"--seconds", "S",
     [](Options& o, const std::string& v) {
       // parse_decimal has already refused signs and exponents, so "0.5" passes and "1e3" does
       // not. A number too small to hold reads as 0 and is refused here as well.
       if (!parse_decimal(v, o.seconds) || o.seconds <= 0 || o.seconds > 86400) {
         return "--seconds takes seconds above 0 (at most 86400), not '" + v + "'";
       }
       return std::string();
     },
     "end at S seconds of virtual time", Section::Running, kOnCommandLine | kInPage},
    {"--program", "NAME",
     [](Options& o, const std::string& v) {
       if (v == "demo") {
         o.program = ProgramChoice::Demo;
       } else if (v == "selfdemo") {
         o.program = ProgramChoice::SelfDemo;
       } else {
         return "--program takes demo or selfdemo, not '" + v + "'";
       }
       return std::string();
     },
     "demo (the default) or selfdemo (the machine's own test\npicture)", Section::Running,
     kOnCommandLine},
    {"--dir", "DIR", [](Options& o, const std::string& v) { return set_path(o.dir, "--dir", v); },
     "the program's current directory (its picture files)", Section::Running, kOnCommandLine},
    {"--speed", "X",
     [](Options& o, const std::string& v) {
       // Both limits are inclusive. Zero falls below the lower one, so the speed is never 0 after
       // a successful parse of this option.
       if (!parse_decimal(v, o.speed) || o.speed < 0.01 || o.speed > 100) {
         return "--speed takes a factor from 0.01 to 100, not '" + v + "'";
       }
       return std::string();
     },
     "scale the machine's speed (0.01 to 100)", Section::Running, kOnCommandLine | kInPage},
    {"--bus", "isa8|isa16|local",
     [](Options& o, const std::string& v) {
       if (!pc::parse_bus_class(v, o.bus)) {
         return "--bus takes isa8, isa16 or local, not '" + v + "'";
       }
       return std::string();
     },
     "the card's bus, per port / display-memory byte access:\nisa8 1.6 / 1.0-1.2 us, isa16 1.0 / "
     "0.4-0.6 us,\nlocal 0.25 / 0.08-0.12 us (the default)",
     Section::Running, kOnCommandLine | kInPage},
    {"--adapter", "vga|ega",
     [](Options& o, const std::string& v) {
       if (v == "vga") {
         o.adapter = pc::Adapter::Vga;
       } else if (v == "ega") {
         o.adapter = pc::Adapter::Ega;
       } else {
         return "--adapter takes vga or ega, not '" + v + "'";
       }
       return std::string();
     },
     "the display adapter (ega: the program declines it)", Section::Running,
     kOnCommandLine | kInPage},
    {"--hashes", "1",
     [](Options& o, const std::string& v) {
       // Any other text, "0" or "TRUE" included, turns this off without an error.
       o.hashes = v == "1" || v == "true" || v == "yes";
       return std::string();
     },
     nullptr, Section::Running, kInPage},
    {"--inspect", "1",
     [](Options& o, const std::string& v) {
       // The page's form of --inspect, which takes a value; the command line gets the flag of the
       // same name further down. Their scopes keep find_option from mixing them up.
       o.inspect = v == "1" || v == "true" || v == "yes";
       return std::string();
     },
     nullptr, Section::Running, kInPage},

    {"--screenshot", "FILE",
     [](Options& o, const std::string& v) { return set_path(o.screenshot, "--screenshot", v); },
     "the last displayed frame as PNG", Section::Outputs, kOnCommandLine},
    {"--aspect-png", nullptr,
     [](Options& o, const std::string&) {
       o.aspect_png = true;
       return std::string();
     },
     "write PNGs as the window shows them: the monitor box\nof a window --scale times 320x240 "
     "(960x720 when not\ngiven), scaled by --scaling",
     Section::Outputs, kOnCommandLine},
    {"--frames-dir", "DIR",
     [](Options& o, const std::string& v) { return set_path(o.frames_dir, "--frames-dir", v); },
     "every displayed frame as DIR/frame-NNNNNN.png", Section::Outputs, kOnCommandLine},
    {"--record", "FILE",
     [](Options& o, const std::string& v) { return set_path(o.record, "--record", v); },
     "the run as an animated GIF, or as video for a name\nending in .webm (VP9) or .mp4 (H.264)",
     Section::Outputs, kOnCommandLine},
    {"--frame-hashes", "FILE",
     [](Options& o, const std::string& v) { return set_path(o.frame_hashes, "--frame-hashes", v); },
     "one line per displayed frame: number and pixel hash", Section::Outputs, kOnCommandLine},
    {"--dump-vram", "FILE",
     [](Options& o, const std::string& v) { return set_path(o.dump_vram, "--dump-vram", v); },
     "the four planes, the DAC and the register files", Section::Outputs, kOnCommandLine},
    {"--inspect-png", "FILE",
     [](Options& o, const std::string& v) { return set_path(o.inspect_png, "--inspect-png", v); },
     "the inspector's view of the last displayed frame as\nPNG (1280x720)", Section::Outputs,
     kOnCommandLine},
    {"--inspect-line", "L",
     [](Options& o, const std::string& v) {
       uint64_t n = 0;
       if (!parse_count(v, 2047, n)) {
         return "--inspect-line takes a scan line from 0 to 2047, not '" + v + "'";
       }
       o.inspect_line = static_cast<int>(n);
       return std::string();
     },
     "with --inspect-png and --frames N: the view as the\nbeam starts scan line L of frame N, "
     "mid-frame (lines\n0 to L from it, the ones below from the frame before)",
     Section::Outputs, kOnCommandLine},
    {"--inspect-memory", "pixels|planes",
     [](Options& o, const std::string& v) {
       // Both words are checked before the assignment, since the comparison below would otherwise
       // take a misspelling for "pixels".
       if (v != "pixels" && v != "planes") {
         return "--inspect-memory takes pixels or planes, not '" + v + "'";
       }
       o.inspect_planes = v == "planes";
       return std::string();
     },
     "the inspector's display memory: as the program sees\nit (pixels, the default) or the four "
     "planes side by\nside (Alt+M in the window)",
     Section::Outputs, kOnCommandLine},

    {"--aspect", "4:3|square",
     [](Options& o, const std::string& v) {
       if (v == "4:3") {
         o.square = false;
       } else if (v == "square") {
         o.square = true;
       } else {
         return "--aspect takes 4:3 or square, not '" + v + "'";
       }
       return std::string();
     },
     "picture shape: a 4:3 monitor (default) or square pixels", Section::Window, kOnCommandLine},
    {"--scale", "N",
     [](Options& o, const std::string& v) {
       // The upper limit is parse_count's and the lower one is tested here, so "0" and "17" get
       // the same message.
       uint64_t n = 0;
       if (!parse_count(v, 16, n) || n < 1) {
         return "--scale takes a whole number from 1 to 16, not '" + v + "'";
       }
       o.scale = static_cast<int>(n);
       return std::string();
     },
     "starting size: N times 320x240 (default: fit)", Section::Window, kOnCommandLine},
    {"--scaling", "MODE",
     [](Options& o, const std::string& v) {
       // The accepted words are those of scaling_name; a new mode needs its word added to this
       // message and the help text too.
       if (!parse_scaling(v, o.scaling)) {
         return "--scaling takes sharp, integer or nearest, not '" + v + "'";
       }
       return std::string();
     },
     "how each mode fills the 4:3 monitor box: sharp (the\ndefault: area-weighted, crisp, no row "
     "dropped),\ninteger (whole multiples only, centred), nearest",
     Section::Window, kOnCommandLine | kInPage},
    {"--record-format", "gif|webm|mp4",
     [](Options& o, const std::string& v) {
       // The format is chosen by this word alone. --record goes by its file name's ending instead,
       // which is why parse_options refuses this option in a headless run.
       if (v == "gif") {
         o.record_format = RecordFormat::Gif;
       } else if (v == "webm") {
         o.record_format = RecordFormat::Webm;
       } else if (v == "mp4") {
         o.record_format = RecordFormat::Mp4;
       } else {
         return "--record-format takes gif, webm or mp4, not '" + v + "'";
       }
       return std::string();
     },
     "what Alt+R records: gif (the default), webm (VP9) or\nmp4 (H.264)", Section::Window,
     kOnCommandLine},
    {"--fullscreen", nullptr,
     [](Options& o, const std::string&) {
       o.fullscreen = true;
       return std::string();
     },
     "start in fullscreen", Section::Window, kOnCommandLine},
    {"--inspect", nullptr,
     [](Options& o, const std::string&) {
       o.inspect = true;
       return std::string();
     },
     "start with the inspector open (Alt+I): the machine's\nstate beside the picture",
     Section::Window, kOnCommandLine},

    {"--help", nullptr,
     [](Options& o, const std::string&) {
       // Only sets a flag. Parsing goes on, so a bad option after --help still ends in an error.
       o.help = true;
       return std::string();
     },
     "this text", Section::Other, kOnCommandLine},
    {"-h", nullptr,
     [](Options& o, const std::string&) {
       // The nullptr help text keeps this short form out of the listing. Having a single dash, it
       // is not split at '=', so "-h=1" is an unknown option.
       o.help = true;
       return std::string();
     },
     nullptr, Section::Other, kOnCommandLine},
    {"--version", nullptr,
     [](Options& o, const std::string&) {
       o.version = true;
       return std::string();
     },
     "the version", Section::Other, kOnCommandLine},
};

// An option that exists only in the other scope gives nullptr, exactly like a misspelt one. The
// pointer is into the static table, so it stays valid and the caller does not own it.
const OptionSpec* find_option(const std::string& name, unsigned scope) {
  for (const OptionSpec& spec : kOptions) {
    if (name == spec.name && (spec.scope & scope) != 0) return &spec;
  }
  return nullptr;
}

// What --help says around the options of each section.
struct SectionText {
  Section section;
  const char* before;  // heading (and any paragraphs) before the options
  const char* after;   // lines after them
};

// help_text prints the sections in this order, and prints only options whose section has an entry
// here.
const SectionText kSections[] = {
    {Section::Running, "Running:\n", ""},
    {Section::Outputs, "\nOutputs (written when the run ends, or as frames come):\n", ""},
    // The hot-keys (hot_keys.h) follow the window's options.
    {Section::Window, "\nWindow:\n", "  Every other key goes to the program.\n"},
    {Section::Other,
     R"(
Key scripts: items separated by spaces; a single character types that key;
  esc enter space tab backspace hash f1-f12 up down left right home end pgup
  pgdn ins del name keys; 30f waits 30 frames, 2s or 250ms virtual time;
  # starts a comment. Each key is typed once the program has taken the key
  before it and the waits before it have passed.

  Numbers are decimal: digits and at most one point. @FILE: a regular file
  of at most 16 MB.

Exit status: the program's own (0 when it returns, or at --frames/--seconds,
  or when the window is closed); 1 for a run that failed (no display, the
  display lost, an output not written: then none is); 2 for a bad command
  line (also an output that cannot be created); 3 when the key script has no
  keys left and the program waits for a key or tests for one; 128 + the
  signal (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 141 SIGPIPE), no output.

)",
     ""},
};

// Counted from the start of the line, the two leading blanks included.
constexpr size_t kHelpColumn = 24;

// "  --name VALUE        help", continuation lines under the help column.
std::string help_lines(const OptionSpec& spec) {
  // `spec.help` must not be nullptr, since the loop below reads it directly; help_text skips the
  // rows without help.
  std::string line = std::string("  ") + spec.name;
  if (spec.value != nullptr) line += std::string(" ") + spec.value;
  // At least two blanks always separate the name from its help. "  --keys SCRIPT" is 15 characters
  // and gets 9 blanks to reach column 24; "  --bus isa8|isa16|local" is already 24, so it gets
  // just two and its help starts further right on that first line.
  line += line.size() < kHelpColumn - 1 ? std::string(kHelpColumn - line.size(), ' ') : "  ";
  for (const char* p = spec.help; *p != '\0'; ++p) {
    line += *p;
    if (*p == '\n') line += std::string(kHelpColumn, ' ');
  }
  return line + "\n";
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args, const std::string& default_dir,
                            unsigned scope) {
  // `o` refers into `r`, so what the setters store is part of the result. After a failure the
  // options set before the bad one are still in it, so a caller has to look at the error first.
  ParsedOptions r;
  Options& o = r.options;
  // The default goes in before the loop so that --dir can replace it.
  o.dir = default_dir;
  o.command_line = "WXL";
  // Returns a copy of `r` with the message in it, which lets the checks below report and leave in
  // one statement.
  const auto fail = [&r](const std::string& message) {
    r.error = message;
    return r;
  };
  // The first option given that only the window uses: a headless run
  // would ignore it without a word.
  std::string window_only;
  // Options take effect from left to right, so the last of a repeated option wins: "--scale 2
  // --scale 3" leaves 3. The index also advances inside the loop when a value is a separate
  // argument.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool has_value = false;
    const size_t eq = name.find('=');
    // Only the first '=' splits, so "--keys=a=b" gives the value "a=b". has_value is kept apart
    // from the text because "--keys=" does supply a value, an empty one.
    if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    const OptionSpec* spec = find_option(name, scope);
    if (spec == nullptr) {
      // The empty test comes first so that name[0] is looked at only in a name that has
      // characters. "foo" is an unexpected argument, "-x" an unknown option.
      if (name.empty() || name[0] != '-') return fail("unexpected argument '" + name + "'");
      return fail("unknown option '" + name + "'");
    }
    const bool valued = spec->value != nullptr;
    // Refusing "--headless=0" matters because the flag's setter ignores its text and would turn
    // the option on.
    if (!valued && has_value) return fail(name + " takes no value");
    // The next argument is taken as the value whatever it looks like: "--keys --headless" makes
    // "--headless" the script and does not start a headless run.
    if (valued && !has_value) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      value = args[++i];
    }
    // The setter does the range and spelling checks and returns the complete message, or an empty
    // string on success.
    const std::string error = spec->set(o, value);
    if (!error.empty()) return fail(error);
    // The scope test is needed because the page has an --inspect of its own. Only the first such
    // option is remembered, and that is the one the message names.
    if (window_only.empty() && (scope & kOnCommandLine) != 0 &&
        (name == "--inspect" || name == "--fullscreen" || name == "--record-format")) {
      window_only = name;
    }
  }
  // The checks on combinations wait until the loop has ended, so the order of the arguments does
  // not matter: "--inspect --headless" and "--headless --inspect" both fail.
  if (o.headless && !window_only.empty()) {
    std::string message = window_only + " needs the window, not --headless";
    if (window_only == "--inspect") {
      message += " (headless, --inspect-png FILE writes the inspector's view)";
    } else if (window_only == "--record-format") {
      message += " (headless, --record FILE takes the format from the name's ending)";
    }
    return fail(message);
  }
  // The program is compared only now because --program may come after --demo.
  if (o.demo_key != 0 && o.program != ProgramChoice::Demo) {
    return fail("--demo needs the demonstration program (--program demo)");
  }
  // N must be at least 2 because the lines below L are shown from the frame before N, and frame 1
  // has none before it.
  if (o.inspect_line >= 0 && (o.inspect_png.empty() || !o.headless || o.frames < 2)) {
    // The last frame must be known before it is drawn.
    return fail("--inspect-line needs --headless, --inspect-png and --frames N (N at least 2)");
  }
  return r;
}

// Asked for both scopes at once, this lists "--inspect" twice, once for each of its rows.
std::vector<std::string> option_names(unsigned scope) {
  std::vector<std::string> names;
  for (const OptionSpec& spec : kOptions) {
    if ((spec.scope & scope) != 0) names.emplace_back(spec.name);
  }
  return names;
}

// `title` goes into the middle of a sentence, after "Runs ", so it should read as a noun phrase
// with its article, like the one main sets.
std::string help_text(const std::string& title) {
  std::string text = "Usage: wxl [OPTION]...\nRuns " + title +
                     " on an emulated PC with a VGA:\n"
                     "in a window, or with --headless as fast as the host allows.\n\n";
  for (const SectionText& s : kSections) {
    text += s.before;
    for (const OptionSpec& spec : kOptions) {
      // Rows that only the page takes are left out, as are rows with no help text, such as -h.
      if (spec.section == s.section && spec.help != nullptr && (spec.scope & kOnCommandLine)) {
        text += help_lines(spec);
      }
    }
    // The hot-keys come from their own table and go between the window's options and that
    // section's closing line, which speaks of every other key and so has to follow them.
    if (s.section == Section::Window) {
      for (int i = 0; i < kHotKeyCount; ++i) {
        std::string line = std::string("  ") + kHotKeys[i].keys;
        // The padding is an unsigned subtraction with no fallback for long names as in help_lines,
        // so a hot-key's `keys` text must stay within 22 characters.
        line += std::string(kHelpColumn - line.size(), ' ');
        text += line + kHotKeys[i].what + "\n";
      }
    }
    text += s.after;
  }
  return text;
}

std::string version_text() {
  // The pieces are joined by the compiler, so WXL_VERSION has to expand to a string literal.
  return "wxl " WXL_VERSION "\n";
}

}  // namespace host
