// End-to-end runs of the wxl binary, headless: exit statuses, messages,
// outputs, determinism and the no-hang rule.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include "data_dir.h"
#include "decode.h"
#include "host/gif_writer.h"
#include "host/monitor_picture.h"
#include "run_wxl.h"

namespace {

using host_test::RunRequest;
using host_test::RunResult;

// Relative output names such as s.png land in cwd, so a test that writes files passes a fresh
// temporary directory and looks for them there.
RunResult wxl(std::vector<std::string> args, const std::string& cwd = "") {
  RunRequest request;
  request.args = std::move(args);
  request.cwd = cwd;
  // No display for headless runs or bad options: a window must never open.
  request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  return host_test::run_wxl(request);
}

// Counts newline characters, so "a\nb" gives 1 and an empty string 0. A count of 1 for a message
// therefore also means that its line is terminated.
int count_lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST(WxlCommand, HelpAndVersion) {
  const RunResult help = wxl({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: wxl"), std::string::npos);
  for (const char* hot : {"Alt+Enter", "Alt+S", "Alt+R", "Alt+P", "Alt+Q"}) {
    EXPECT_NE(help.out.find(hot), std::string::npos) << hot;
  }
  const RunResult version = wxl({"--version"});
  EXPECT_EQ(version.status, 0);
  // With a start position of 0, rfind can match only at index 0, which makes this a prefix test: 0
  // when the output begins with "wxl ", npos otherwise.
  EXPECT_EQ(version.out.rfind("wxl ", 0), 0u);
}

TEST(WxlCommand, BadCommandLinesFailWithOneLine) {
  // In each case the last argument is the one at fault, so args.back() names the case when a check
  // fails. Outputs that cannot be created count as command line errors too: they give status 2,
  // apart from 1 (no display) and 3 (script out of keys).
  const std::vector<std::vector<std::string>> cases = {
      {"--nope"},
      {"--headless", "--frames"},
      {"--headless", "--speed", "fast"},
      {"--headless", "--keys", "a bogus"},
      {"--headless", "--keys", "@/nonexistent/keys"},
      {"--headless", "--screenshot", "/nonexistent/dir/s.png"},
      {"--headless", "--record", "/nonexistent/dir/r.gif"},
      {"--headless", "--frame-hashes", "/nonexistent/dir/h.txt"},
      {"--headless", "--dir", "/nonexistent/dir"},
  };
  for (const auto& args : cases) {
    const RunResult r = wxl(args);
    EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
    EXPECT_EQ(count_lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("wxl: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(WxlCommand, WithoutADisplayTheWindowSaysSoAndHowToRunHeadless) {
  // No --headless here, and wxl() blanks both display variables, so the run has to take the window
  // path and fail there with status 1.
  const RunResult r = wxl({"--program", "selfdemo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(count_lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// The self-demonstration waits for a key on its test picture: a run whose
// script has no key left ends with status 3, its screenshot that picture.
TEST(WxlHeadless, ScriptWithoutKeysEndsAndScreenshotShowsThePicture) {
  const std::string dir = host_test::make_temp_dir();
  const RunResult r = wxl({"--headless", "--program", "selfdemo", "--screenshot", "s.png"}, dir);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("none left"), std::string::npos) << r.err;
  const host_test::DecodedPng png = host_test::decode_png(dir + "/s.png");
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.picture.width, 320);
  ASSERT_EQ(png.picture.height, 200);
  EXPECT_EQ(png.color_type, 3) << "indexed colour";
  // Density is in pixels per unit, so 6 across against 5 down makes a pixel 1/6 wide and 1/5 tall,
  // a ratio of 6/5 = 1.2. The 320x200 picture then has the shape 320/6 to 200/5, which is 4:3.
  EXPECT_EQ(png.per_unit_x, 6u) << "pixels 1.2 times taller than wide";
  EXPECT_EQ(png.per_unit_y, 5u);
  // Pixels lie row after row, 320 to a row: at(30, 10) reads index 10 * 320 + 30 = 3230. The size
  // assertions above keep these indexes within the picture. For the bars, x / 20 gives the colour:
  // 30 / 20 = 1, 290 / 20 = 14.
  const auto at = [&](int x, int y) { return png.picture.rgb[size_t(y) * 320 + size_t(x)]; };
  EXPECT_EQ(at(0, 0), 0xFFFFFFu) << "grid";
  EXPECT_EQ(at(10, 10), 0x000000u) << "bar of colour 0";
  EXPECT_EQ(at(30, 10), 0x0000AAu) << "bar of colour 1";
  EXPECT_EQ(at(290, 10), 0xFFFF55u) << "bar of colour 14";
  // The exact listing also shows that the run left no temporary file beside its screenshot.
  EXPECT_EQ(host_test::list_dir(dir), std::vector<std::string>{"s.png"});
}

// --aspect-png writes the window's picture: the monitor box of a window of
// --scale times 320x240, the mode scaled into it by --scaling.
TEST(WxlHeadless, AspectPngIsTheMonitorBoxAsTheWindowShowsIt) {
  const std::string dir = host_test::make_temp_dir();
  // The reference picture, in the mode's own 320x200. The runs below are separate processes that
  // must stop on the same picture, again with status 3 because no key is given.
  ASSERT_EQ(wxl({"--headless", "--program", "selfdemo", "--screenshot", "s.png"}, dir).status, 3);
  const host_test::DecodedPng plain = host_test::decode_png(dir + "/s.png");
  ASSERT_TRUE(plain.ok);
  struct Case {
    std::vector<std::string> args;
    int w, h;
    host::Scaling scaling;
  };
  // The case without arguments pins the defaults: scale 3 (3 * 320 by 3 * 240 is 960x720) and
  // sharp scaling.
  const Case cases[] = {
      {{}, 960, 720, host::Scaling::Sharp},
      {{"--scale", "2", "--scaling", "integer"}, 640, 480, host::Scaling::Integer},
      {{"--scale", "1", "--scaling", "nearest"}, 320, 240, host::Scaling::Nearest}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless",   "--program",    "selfdemo",
                                     "--aspect-png", "--screenshot", "a.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(wxl(args, dir).status, 3);
    const host_test::DecodedPng png = host_test::decode_png(dir + "/a.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.picture.width, c.w);
    EXPECT_EQ(png.picture.height, c.h);
    // The aspect correction is already in the pixel count here, so the densities must be equal,
    // unlike the 6 to 5 of the plain screenshot.
    EXPECT_EQ(png.per_unit_x, png.per_unit_y) << "square pixels";
    EXPECT_TRUE(png.picture == host::monitor_picture(plain.picture, c.w, c.h, c.scaling, false))
        << c.w << "x" << c.h;
  }
}

TEST(WxlHeadless, KeyEndsTheProgramWithStatusZero) {
  // The same picture that ends a keyless run with status 3 gets its key here, so the program
  // finishes by itself.
  const RunResult r = wxl({"--headless", "--program", "selfdemo", "--keys", "1s x"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "") << "standard output belongs to the program";
}

// Runs the self-demonstration in a directory of its own and returns the text of its hash file. The
// caller's options must bring the run to an end with status 0, by a key or by a limit. The status
// check is an EXPECT because gtest's ASSERT macros need a function that returns void.
std::string hashes_of(const std::vector<std::string>& extra) {
  const std::string dir = host_test::make_temp_dir();
  std::vector<std::string> args = {"--headless", "--program", "selfdemo", "--frame-hashes", "h"};
  args.insert(args.end(), extra.begin(), extra.end());
  const RunResult r = wxl(args, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  return host_test::read_file(dir + "/h");
}

TEST(WxlHeadless, SameScriptSameFrameHashes) {
  // The frame limit ends the run, not the key: 100 frames at about 70 a second take some 1.4
  // seconds, before the key at 2 seconds.
  const std::string a = hashes_of({"--keys", "2s x", "--frames", "100"});
  const std::string b = hashes_of({"--keys", "2s x", "--frames", "100"});
  EXPECT_EQ(count_lines(a), 100);
  EXPECT_EQ(a, b);
  // Each line: frame number and 16 hex digits.
  std::istringstream first(a);
  uint64_t number = 0;
  std::string hash;
  first >> number >> hash;
  EXPECT_EQ(number, 0u);
  EXPECT_EQ(hash.size(), 16u);
}

TEST(WxlHeadless, SecondsLimitEndsTheRunInVirtualTime) {
  // The key comes at 10 seconds, well past the limit of 1, so only the limit can end this run with
  // status 0.
  const std::string a = hashes_of({"--keys", "10s x", "--seconds", "1"});
  // About 70 frames in a second of mode 13h (and the text mode before it).
  EXPECT_GE(count_lines(a), 68);
  EXPECT_LE(count_lines(a), 72);
}

// The recording, decoded, is the scan-out framed as the GIF frames it:
// each GIF frame equals a displayed frame (every one went to the frames
// directory), in order, through the prompt's text mode, its fade and the
// 256-colour menu and demonstration.
TEST(WxlHeadless, RecordingDecodesBackToTheFrames) {
  const std::string dir = host_test::make_temp_dir();
  const RunResult r = wxl({"--headless", "--keys", "2.5s a 1s", "--seconds", "5", "--record",
                           "r.gif", "--frames-dir", "frames"},
                          dir);
  EXPECT_EQ(r.status, 0) << r.err;
  const host_test::DecodedGif gif = host_test::decode_gif(dir + "/r.gif");
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 720);
  EXPECT_EQ(gif.height, 540);
  const auto names = host_test::list_dir(dir + "/frames");
  // Five seconds at about 70 frames a second give some 350 displayed frames; the bounds here and
  // below leave room, and keep the matching loop from passing on an almost empty recording.
  ASSERT_GE(names.size(), 300u);
  ASSERT_GE(gif.frames.size(), 40u);
  // It only moves forward, and a frame that matched is consumed as well, so GIF frames out of
  // order or one displayed frame matched twice fail the test. This needs list_dir to return the
  // names in display order.
  size_t next = 0;  // the next displayed frame a GIF frame may be
  std::set<int> widths;
  int total = 0;
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    bool found = false;
    while (!found && next < names.size()) {
      const host_test::DecodedPng png = host_test::decode_png(dir + "/frames/" + names[next++]);
      ASSERT_TRUE(png.ok);
      // The displayed frame goes through the recorder's own framing first, since text and
      // 256-colour pictures differ in size while the GIF has one canvas of 720x540.
      found = host::GifRecorder::framed(png.picture).rgb == gif.frames[i].canvas.rgb;
      if (found) widths.insert(png.picture.width);
    }
    ASSERT_TRUE(found) << "GIF frame " << i << " is no displayed frame after the one before";
    // GIF delays count hundredths of a second, so 2 is 20 ms, longer than one displayed frame of
    // about 14 ms. That is why the loop above may skip displayed frames.
    EXPECT_GE(gif.frames[i].delay, 2);
    total += gif.frames[i].delay;
  }
  EXPECT_EQ(widths, (std::set<int>{320, 720})) << "text and 256-colour frames";
  // Five seconds are 500 hundredths.
  EXPECT_NEAR(total, 500, 5) << "the delays add up to the run (from its first frame)";
}

TEST(WxlHeadless, InterruptedRunLeavesNoFile) {
  const std::string dir = host_test::make_temp_dir();
  RunRequest request;
  // The wait of 86000 virtual seconds keeps the run going until the signal comes, with all three
  // outputs requested.
  request.args = {"--headless", "--program",    "selfdemo", "--keys",
                  "86000s x",   "--record",     "r.gif",    "--frame-hashes",
                  "h",          "--screenshot", "s.png"};
  request.cwd = dir;
  request.env = {"DISPLAY="};
  // The captured output goes to a directory of its own, so that it cannot appear in the listing of
  // dir checked at the end.
  const std::string capture = host_test::make_temp_dir();
  const int pid = host_test::start_wxl(request, capture);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGINT);
  const RunResult r = host_test::finish_wxl(pid, capture, 30);
  EXPECT_FALSE(r.timed_out);
  // 128 plus the number of SIGINT, 2, as shells report a process ended by that signal.
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_EQ(host_test::list_dir(dir), std::vector<std::string>{}) << "no output, no temporary";
}

TEST(WxlDemo, NotAVgaPrintsTheMessageAndExitsZero) {
  const RunResult r = wxl({"--headless", "--adapter", "ega"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("This is not VGA Adapter !"), std::string::npos) << r.out;
}

TEST(WxlDemo, DemoKeyEndsWithTheDemonstrationsLastPicture) {
  const std::string dir = host_test::make_temp_dir();
  const RunResult r =
      wxl({"--headless", "--demo", "d", "--screenshot", "s.png", "--dump-vram", "v.bin"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // Fast clear ends with its page filled in one colour: the screenshot is
  // that page, not the menu drawn after it.
  const host_test::DecodedPng png = host_test::decode_png(dir + "/s.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.picture.width, 320);
  EXPECT_EQ(png.picture.height, 200);
  EXPECT_EQ(png.palette_size, 1);
  EXPECT_EQ(host_test::read_file(dir + "/v.bin").size(), 0x40349u);
}

// The tour: every menu entry, q, ignored keys, ESC; same frames twice.
TEST(WxlDemo, TourEndsWithStatusZeroAndTheSameFramesTwice) {
  // A leading @ makes --keys take its script from a file.
  std::string keys = "@";
  keys += test_support::data_dir();
  keys += "/tour.keys";
  std::string hashes[2];
  for (std::string& h : hashes) {
    const std::string dir = host_test::make_temp_dir();
    const RunResult r = wxl({"--headless", "--keys", keys, "--frame-hashes", "h"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    h = host_test::read_file(dir + "/h");
  }
  // Without a lower bound, two empty hash files would compare equal and pass. The first count is
  // enough, as the next check makes both texts the same.
  EXPECT_GT(count_lines(hashes[0]), 3000);
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
