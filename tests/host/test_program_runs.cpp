// A program of its own under the wxl front end (wxl::run): the probe of
// probe/probe.cpp gets the whole command, its own exit status, its current
// directory, and --demo refused for want of a menu.
#include <gtest/gtest.h>

#include <fstream>

#include "decode.h"
#include "run_wxl.h"

namespace {

using host_test::RunResult;

RunResult probe(std::vector<std::string> args, const std::string& cwd = "") {
  host_test::RunRequest request;
  request.binary = WXL_PROBE_BINARY;
  request.args = std::move(args);
  request.cwd = cwd;
  request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  return host_test::run_wxl(request);
}

TEST(ProgramRun, ExitStatusIsTheProgramsAndTheScreenshotItsPicture) {
  struct Case {
    const char* keys;
    int status;
  };
  // A key exits with its code; 'q' returns. The wait lets the filled
  // screen be displayed before the program ends.
  for (const Case c : {Case{"1s x", 'x'}, Case{"1s A", 'A'}, Case{"1s q", 0}}) {
    const std::string dir = host_test::make_temp_dir();
    const RunResult r = probe({"--headless", "--keys", c.keys, "--screenshot", "s.png"}, dir);
    EXPECT_EQ(r.status, c.status) << c.keys << ": " << r.err;
    EXPECT_EQ(r.out, "probe: waiting\n");
    const host_test::DecodedPng png = host_test::decode_png(dir + "/s.png");
    ASSERT_TRUE(png.ok) << c.keys;
    EXPECT_EQ(png.picture.width, 320);
    EXPECT_EQ(png.picture.height, 200);
    EXPECT_EQ(png.picture.rgb[0], 0xAA0000u) << "colour 4 of the BIOS palette";
    EXPECT_EQ(png.picture.rgb.back(), 0xAA0000u);
  }
}

TEST(ProgramRun, WithoutKeysLeftTheRunEndsAsWxlsDo) {
  const RunResult r = probe({"--headless"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("wxl: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("none left"), std::string::npos) << r.err;
}

TEST(ProgramRun, CurrentDirectoryIsWhereTheCommandStartsUnlessDirSaysOtherwise) {
  const std::string here = host_test::make_temp_dir();
  const std::string there = host_test::make_temp_dir();
  std::ofstream(here + "/probe.txt") << "here\n";
  std::ofstream(there + "/probe.txt") << "there\n";
  EXPECT_EQ(probe({"--headless", "--keys", "q"}, here).out, "probe.txt: here\nprobe: waiting\n");
  EXPECT_EQ(probe({"--headless", "--keys", "q", "--dir", there}, here).out,
            "probe.txt: there\nprobe: waiting\n");
}

TEST(ProgramRun, CommandLineRulesAreWxls) {
  const RunResult help = probe({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: wxl [OPTION]...\nRuns the probe program on an emulated PC", 0),
            0u)
      << help.out;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--headless", "--demo", "a"}, "wxl: --demo needs a program with a menu"},
      {{"--headless", "--speed", "0"}, "wxl: --speed takes a factor"},
      {{"--bogus"}, "wxl: unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    const RunResult r = probe(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << "the program did not start";
  }
}

// --program selfdemo runs the machine's test picture in place of the probe.
TEST(ProgramRun, SelfDemoReplacesTheProgram) {
  const RunResult r = probe({"--headless", "--program", "selfdemo", "--keys", "x"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
