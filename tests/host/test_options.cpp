// Command-line parsing.
#include <gtest/gtest.h>

#include "host/number_text.h"
#include "host/options.h"
#include "host/web/options.h"

namespace {

// Checks how argument lists become option values or a single error text. Most tests go through
// parse(), which hands host::parse_options the fixed directory "data" and a scope, the command
// line unless the page is asked for, and then read the error before the options. The page's live
// and scripted runs are checked one layer up, through web::parse_page_options with a real argv.
// The number rules behind the options are tested directly on host::parse_decimal and
// host::parse_count. The tests share no state, so their order does not matter.
host::ParsedOptions parse(std::vector<std::string> args, unsigned scope = host::kOnCommandLine) {
  return host::parse_options(args, "data", scope);
}

TEST(Options, GoodCommandLines) {
  // Both spellings are mixed on purpose: --frames=100 carries its value in the same argument, the
  // others take the next one.
  const host::ParsedOptions a =
      parse({"--headless", "--keys",       "a 2s esc", "--frames=100", "--seconds",
             "2.5",        "--screenshot", "s.png",    "--speed",      "0.5",
             "--adapter",  "ega",          "--aspect", "square",       "--scale",
             "2",          "--demo",       "p",        "--scaling",    "integer"});
  // ASSERT ends the test here, so a refused command line does not go on to report a mismatch for
  // each value below.
  ASSERT_EQ(a.error, "");
  EXPECT_TRUE(a.options.headless);
  EXPECT_EQ(a.options.keys, "a 2s esc");
  EXPECT_EQ(a.options.frames, 100u);
  EXPECT_DOUBLE_EQ(a.options.seconds, 2.5);
  EXPECT_EQ(a.options.screenshot, "s.png");
  EXPECT_DOUBLE_EQ(a.options.speed, 0.5);
  EXPECT_EQ(a.options.adapter, pc::Adapter::Ega);
  EXPECT_TRUE(a.options.square);
  EXPECT_EQ(a.options.scale, 2);
  EXPECT_EQ(a.options.scaling, host::Scaling::Integer);
  EXPECT_EQ(parse({}).options.scaling, host::Scaling::Sharp);
  EXPECT_EQ(a.options.demo_key, 'p');
  // No --dir is given, so the directory parse() passes in comes back unchanged.
  EXPECT_EQ(a.options.dir, "data");
  EXPECT_EQ(parse({}).options.program, host::ProgramChoice::Demo);
}

TEST(Options, BadCommandLinesGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    // Only a part of the message, so a row can leave out the tail that quotes the value or
    // explains further.
    const char* error;
  };
  // The rows also fix where a message comes from. "-3" after --frames is taken as its value and
  // refused as a number, not read as another option. "00000000000000000000017" fails because 17 is
  // above 16, not for its length. The --inspect-line rows differ in what is lacking: no --frames,
  // too few frames, or no --headless.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--keys"}, "--keys needs a value"},
      {{"--screenshot="}, "--screenshot needs a value"},
      {{"--headless=1"}, "--headless takes no value"},
      {{"--frames", "0"}, "--frames takes a whole number"},
      {{"--frames", "-3"}, "--frames takes a whole number"},
      {{"--seconds", "abc"}, "--seconds takes seconds"},
      {{"--seconds", "nan"}, "--seconds takes seconds"},
      {{"--speed", "0"}, "--speed takes a factor"},
      {{"--scale", "17"}, "--scale takes a whole number from 1 to 16"},
      {{"--adapter", "cga"}, "--adapter takes vga or ega"},
      {{"--bus", "localbus"}, "--bus takes isa8, isa16 or local, not 'localbus'"},
      {{"--aspect", "16:9"}, "--aspect takes 4:3 or square"},
      {{"--scaling", "smooth"}, "--scaling takes sharp, integer or nearest, not 'smooth'"},
      {{"--demo", "q"}, "--demo takes a menu key a to p"},
      {{"--demo", "ab"}, "--demo takes a menu key a to p"},
      {{"--program", "x"}, "--program takes demo or selfdemo"},
      {{"--program", "selfdemo", "--demo", "a"}, "--demo needs the demonstration program"},
      // Numbers are plain decimal, range-checked.
      {{"--seconds", "0x10"}, "--seconds takes seconds"},
      {{"--seconds", "1e3"}, "--seconds takes seconds"},
      {{"--seconds", "86400.5"}, "--seconds takes seconds"},
      {{"--speed", "+1"}, "--speed takes a factor"},
      {{"--speed", " 1"}, "--speed takes a factor"},
      {{"--frames", "1000000000000"}, "--frames takes a whole number"},
      {{"--frames", std::string(400, '9')}, "--frames takes a whole number"},
      {{"--scale", "00000000000000000000017"}, "--scale takes a whole number from 1 to 16"},
      // The page's own option is not wxl's.
      {{"--hashes", "1"}, "unknown option '--hashes'"},
      {{"--inspect-line", "2048"}, "--inspect-line takes a scan line from 0 to 2047"},
      {{"--inspect-memory", "bytes"}, "--inspect-memory takes pixels or planes, not 'bytes'"},
      // The mid-frame view is of the last frame, which must be known.
      {{"--headless", "--inspect-png", "i.png", "--inspect-line", "10"},
       "--inspect-line needs --headless, --inspect-png and --frames N"},
      {{"--headless", "--frames", "1", "--inspect-png", "i.png", "--inspect-line", "10"},
       "(N at least 2)"},
      {{"--frames", "5", "--inspect-png", "i.png", "--inspect-line", "10"},
       "--inspect-line needs --headless"},
      // Options only the window uses are refused headless, not ignored.
      {{"--headless", "--inspect"},
       "--inspect needs the window, not --headless (headless, --inspect-png FILE writes"},
      {{"--inspect", "--headless", "--fullscreen"}, "--inspect needs the window, not --headless"},
      {{"--fullscreen", "--headless"}, "--fullscreen needs the window, not --headless"},
      {{"--headless", "--record-format", "webm"},
       "--record-format needs the window, not --headless (headless, --record FILE"},
  };
  for (const Case& c : cases) {
    const host::ParsedOptions r = parse(c.args);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << ": " << r.error;
    // A message must not bring its own line break, so that it can be shown as one line.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(Options, LeadingZerosAndDecimalPoints) {
  // Zeros in front neither count towards a length limit nor mean octal: "016" is 16, the top of
  // the range for --scale, not 14. A decimal point may have digits on one side only.
  const host::ParsedOptions a =
      parse({"--frames", "0000000000003", "--seconds", ".5", "--speed", "2.", "--scale", "016"});
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(a.options.frames, 3u);
  EXPECT_DOUBLE_EQ(a.options.seconds, 0.5);
  EXPECT_DOUBLE_EQ(a.options.speed, 2.0);
  EXPECT_EQ(a.options.scale, 16);
}

TEST(Options, BusNamesTheCardsBusClass) {
  const std::pair<const char*, pc::BusClass> cases[] = {{"isa8", pc::BusClass::Isa8},
                                                        {"isa16", pc::BusClass::Isa16},
                                                        {"local", pc::BusClass::LocalBus}};
  for (const auto& [name, bus] : cases) {
    // The option belongs to both scopes, so each name must give the same bus class from the
    // command line and from the page.
    for (const unsigned scope : {host::kOnCommandLine, host::kInPage}) {
      const host::ParsedOptions a = parse({"--bus", name}, scope);
      ASSERT_EQ(a.error, "") << name;
      EXPECT_EQ(a.options.bus, bus) << name;
    }
  }
}

// Alt+R's format: a GIF unless asked; the page has its own recording.
TEST(Options, RecordFormatNamesWhatAltRRecords) {
  EXPECT_EQ(parse({}).options.record_format, host::RecordFormat::Gif);
  const std::pair<const char*, host::RecordFormat> cases[] = {{"gif", host::RecordFormat::Gif},
                                                              {"webm", host::RecordFormat::Webm},
                                                              {"mp4", host::RecordFormat::Mp4}};
  for (const auto& [name, format] : cases) {
    const host::ParsedOptions a = parse({"--record-format", name});
    ASSERT_EQ(a.error, "") << name;
    EXPECT_EQ(a.options.record_format, format) << name;
  }
  // Names match by exact case. The whole message is compared here, including the quoted value.
  EXPECT_EQ(parse({"--record-format", "MP4"}).error,
            "--record-format takes gif, webm or mp4, not 'MP4'");
  EXPECT_EQ(parse({"--record-format", "webm"}, host::kInPage).error,
            "unknown option '--record-format'");
}

// The page reads its URL options with the same table: the options it
// knows parse as wxl's do; the others are unknown there.
TEST(Options, PageTakesItsOwnOptionsFromTheSameTable) {
  // An empty value in an argument of its own is accepted for --keys, and keys_given records that
  // the option was there, which the empty text alone could not show. In this scope --inspect takes
  // a value, while on the command line it stands alone.
  const host::ParsedOptions a = parse(
      {"--keys", "", "--frames", "150", "--hashes", "1", "--adapter", "ega", "--inspect", "1"},
      host::kInPage);
  ASSERT_EQ(a.error, "");
  EXPECT_TRUE(a.options.inspect);
  EXPECT_TRUE(a.options.keys_given);
  EXPECT_EQ(a.options.frames, 150u);
  EXPECT_TRUE(a.options.hashes);
  EXPECT_EQ(a.options.adapter, pc::Adapter::Ega);
  EXPECT_EQ(parse({"--headless"}, host::kInPage).error, "unknown option '--headless'");
  EXPECT_EQ(parse({"--frames", "0x10"}, host::kInPage).error,
            "--frames takes a whole number of frames above 0, not '0x10'");
}

// The page's URL as page.js passes it: ?demo= is the link that plays a
// demonstration live, its keys typed in real time, not a run in virtual
// time; the limits of such a run are refused with it.
TEST(Options, PageDemoLinkIsLiveAndRefusesTheLimits) {
  struct Case {
    std::vector<std::string> args;
    // 0 stands for no demonstration key.
    char demo;
    bool scripted;
    std::string error;  // a part of it; empty: none
  };
  // What makes a run scripted is --keys without --demo. With "--demo o --keys ..." the run stays
  // live and keeps its key 'o'; "--keys" alone gives scripted and a demo key of 0.
  const Case cases[] = {
      {{"--demo", "h"}, 'h', false, ""},
      {{"--demo", "o", "--keys", "4s space"}, 'o', false, ""},
      {{"--keys", "h 2s"}, 0, true, ""},
      {{"--demo", "h", "--frames", "10"}, 'h', false, "--frames and --seconds end a run of keys"},
      {{"--demo", "h", "--seconds", "1"}, 'h', false, "--frames and --seconds end a run of keys"},
      {{"--demo", "q"}, 0, false, "--demo takes a menu key a to p, not 'q'"},
  };
  for (const Case& c : cases) {
    // argv[0] is the program's name, as main would get it; the options start at index 1.
    std::vector<std::string> args = {"wxl"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change after this loop.
    // No null pointer ends the array; the count passed along gives its length.
    for (std::string& a : args) argv.push_back(a.data());
    const web::PageOptions o = web::parse_page_options(static_cast<int>(argv.size()), argv.data());
    // Reads two arguments, so every row above needs at least two.
    const std::string name = c.args[0] + " " + c.args[1];
    if (!c.error.empty()) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << name << ": " << o.error;
      // For a refused row the demo and scripted columns are not compared.
      continue;
    }
    EXPECT_EQ(o.error, "") << name;
    EXPECT_EQ(o.demo_key, c.demo) << name;
    EXPECT_EQ(o.scripted, c.scripted) << name;
  }
}

// Every command-line option is in --help, by the table that parses it.
TEST(Options, HelpListsEveryOption) {
  const std::string help = host::help_text();
  for (const std::string& name : host::option_names(host::kOnCommandLine)) {
    if (name == "-h") continue;
    // The two spaces before and the one after make the whole name match: "--frames" is not
    // satisfied by a line for --frames-dir, nor "--inspect" by one for --inspect-png.
    EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
  }
  EXPECT_EQ(help.find("--hashes"), std::string::npos) << "a page option";
}

TEST(NumberText, DecimalOnlyWithoutExceptions) {
  struct Case {
    const char* text;
    bool ok;
    // Compared only where ok is true.
    double value;
  };
  // 1 followed by 309 zeros is 1e309, above the largest double (about 1.8e308), so it is refused.
  // The tiny number below is 1e-401, under the smallest double above 0, and is accepted as 0. Both
  // strings must outlive the table, which keeps only their c_str() pointers.
  const std::string huge = "1" + std::string(309, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const Case cases[] = {
      {"0", true, 0},           {"2.5", true, 2.5},      {".5", true, 0.5}, {"7.", true, 7},
      {"0010", true, 10},       {"", false, 0},          {".", false, 0},   {"1.2.3", false, 0},
      {"-1", false, 0},         {"+1", false, 0},        {"1e3", false, 0}, {"0x10", false, 0},
      {"inf", false, 0},        {"nan", false, 0},       {" 1", false, 0},  {"1 ", false, 0},
      {huge.c_str(), false, 0}, {tiny.c_str(), true, 0},
  };
  for (const Case& c : cases) {
    // No row expects a negative number, so a success that leaves v unwritten shows up as -1.
    double v = -1;
    EXPECT_EQ(host::parse_decimal(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  uint64_t n = 0;
  EXPECT_TRUE(host::parse_count("18446744073709551615", UINT64_MAX, n));
  EXPECT_EQ(n, UINT64_MAX);
  // One more than UINT64_MAX would wrap to 0 in 64 bits; it must be refused instead.
  EXPECT_FALSE(host::parse_count("18446744073709551616", UINT64_MAX, n));
  // The limit itself is allowed, and zeros in front do not count as overflow: the value is 12 with
  // a limit of 12, while 13 is refused below.
  EXPECT_TRUE(host::parse_count("000000000000000000000000000000012", 12, n));
  EXPECT_EQ(n, 12u);
  EXPECT_FALSE(host::parse_count("13", 12, n));
  EXPECT_FALSE(host::parse_count("1a", 99, n));
}

}  // namespace
