// Command-line parsing and the window's picture layout.
#include <gtest/gtest.h>

#include "host/options.h"
#include "host/window_layout.h"

namespace {

host::ParsedOptions parse(std::vector<std::string> args, bool have_demo = true) {
  return host::parse_options(args, "data", have_demo);
}

TEST(Options, GoodCommandLines) {
  const host::ParsedOptions a =
      parse({"--headless", "--keys", "a 2s esc", "--frames=100", "--seconds", "2.5", "--screenshot",
             "s.png", "--speed", "0.5", "--adapter", "ega", "--aspect", "square", "--scale", "2",
             "--demo", "p"});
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
  EXPECT_EQ(a.options.demo_key, 'p');
  EXPECT_EQ(a.options.dir, "data");
  EXPECT_EQ(parse({}).options.program, host::ProgramChoice::Demo);
  EXPECT_EQ(parse({}, false).options.program, host::ProgramChoice::SelfDemo);
}

TEST(Options, BadCommandLinesGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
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
      {{"--aspect", "16:9"}, "--aspect takes 4:3 or square"},
      {{"--demo", "q"}, "--demo takes a menu key a to p"},
      {{"--demo", "ab"}, "--demo takes a menu key a to p"},
      {{"--program", "x"}, "--program takes demo or selfdemo"},
      {{"--program", "selfdemo", "--demo", "a"}, "--demo needs the demonstration program"},
  };
  for (const Case& c : cases) {
    const host::ParsedOptions r = parse(c.args);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.args[0] << ": " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  EXPECT_NE(parse({"--program", "demo"}, false).error.find("built without"), std::string::npos);
}

TEST(WindowLayout, WholeScalesLetterboxedInTheMonitorShape) {
  struct Case {
    int win_w, win_h, w, h;
    bool square;
    host::Rect r;
  };
  const Case cases[] = {
      {960, 720, 320, 200, false, {0, 0, 960, 720}},     // 4:3 at scale 3
      {1000, 800, 320, 200, false, {20, 40, 960, 720}},  // letterboxed
      {1920, 1080, 320, 200, false, {320, 60, 1280, 960}},
      {960, 600, 320, 200, true, {0, 0, 960, 600}},  // square pixels
      {1000, 720, 320, 200, true, {20, 60, 960, 600}},
      {960, 720, 720, 400, false, {120, 90, 720, 540}},  // text mode at scale 1
      {800, 480, 360, 240, false, {220, 105, 360, 270}},
      {200, 150, 320, 200, false, {0, 0, 200, 150}},  // smaller than 1x: fit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::fit_picture(c.win_w, c.win_h, c.w, c.h, c.square), c.r)
        << c.win_w << "x" << c.win_h << " " << c.w << "x" << c.h;
  }
}

}  // namespace
