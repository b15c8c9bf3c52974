// --inspect-png end to end: the inspector's view of the last frame, the
// monitor at 2x in its top left corner and display memory framed beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode.h"
#include "host/inspect/memory_view.h"
#include "run_wxl.h"

namespace {

TEST(WxlInspectPng, ShowsTheLastFrameAt2xAndTheFramedMemoryBesideIt) {
  const std::string dir = host_test::make_temp_dir();
  host_test::RunRequest request;
  request.args = {"--headless",   "--program", "selfdemo",      "--frames", "3",
                  "--screenshot", "s.png",     "--inspect-png", "i.png"};
  request.cwd = dir;
  request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  const host_test::RunResult r = host_test::run_wxl(request);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("wrote i.png"), std::string::npos) << r.err;
  const host_test::DecodedPng shot = host_test::decode_png(dir + "/s.png");
  const host_test::DecodedPng view = host_test::decode_png(dir + "/i.png");
  ASSERT_TRUE(shot.ok && view.ok);
  ASSERT_EQ(view.picture.width, 1280);
  ASSERT_EQ(view.picture.height, 720);
  ASSERT_EQ(shot.picture.width, 320);
  ASSERT_EQ(shot.picture.height, 200);
  int differ = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      differ += view.picture.rgb[size_t(y) * 1280 + size_t(x)] !=
                shot.picture.rgb[size_t(y / 2) * 320 + size_t(x / 2)];
    }
  }
  EXPECT_EQ(differ, 0) << "the monitor at 2x";
  // Mode 13h: CPU bytes in rows of 320; the shown page's top corners framed.
  const auto at = [&](int x, int y) { return view.picture.rgb[size_t(y) * 1280 + size_t(x)]; };
  EXPECT_EQ(at(640, 0), host::inspect::kWindowMark);
  EXPECT_EQ(at(640 + 319, 0), host::inspect::kWindowMark);
  EXPECT_NE(at(640 + 160, 1), host::inspect::kWindowMark);
}

// A headless run's outputs in a fresh directory: the PNGs decoded.
struct Outputs {
  host_test::RunResult run;
  host_test::DecodedPng shot, view;
};
Outputs run_for(std::vector<std::string> args) {
  const std::string dir = host_test::make_temp_dir();
  host_test::RunRequest request;
  request.args = {"--headless", "--screenshot", "s.png", "--inspect-png", "i.png"};
  request.args.insert(request.args.end(), args.begin(), args.end());
  request.cwd = dir;
  request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  Outputs o;
  o.run = host_test::run_wxl(request);
  o.shot = host_test::decode_png(dir + "/s.png");
  o.view = host_test::decode_png(dir + "/i.png");
  return o;
}

// The first frame of the palette demonstration's fade from black: its
// retrace wrote a black DAC over the picture shown in its own colours.
// At scan line 200 the view's monitor (320x400 scan lines, across at 2x)
// shows lines 0-200 of that last frame, the lines below from the frame
// before; the screenshot stays the whole last frame.
TEST(WxlInspectPng, InspectLineShowsTheLastFrameDownToTheBeamAndTheFrameBeforeBelow) {
  const std::vector<std::string> fade = {"--demo", "h", "--keys", "20s"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), fade.begin(), fade.end());
    return run_for(more);
  };
  const Outputs mid = with({"--frames", "105", "--inspect-line", "200"});
  const Outputs last = with({"--frames", "105"});
  const Outputs before = with({"--frames", "104"});
  ASSERT_EQ(mid.run.status, 0) << mid.run.err;
  ASSERT_TRUE(mid.shot.ok && mid.view.ok && last.shot.ok && before.shot.ok);
  EXPECT_TRUE(mid.shot.picture.rgb == last.shot.picture.rgb);
  ASSERT_FALSE(last.shot.picture.rgb == before.shot.picture.rgb) << "no palette change to see";
  ASSERT_EQ(last.shot.picture.width, 320);
  ASSERT_EQ(last.shot.picture.height, 200);
  int wrong_above = 0, wrong_below = 0;
  for (int line = 0; line < 400; ++line) {
    const host::Picture& from = line <= 200 ? last.shot.picture : before.shot.picture;
    for (int x = 0; x < 640; ++x) {
      const bool same = mid.view.picture.rgb[size_t(line) * 1280 + size_t(x)] ==
                        from.rgb[size_t(line / 2) * 320 + size_t(x / 2)];
      (line <= 200 ? wrong_above : wrong_below) += same ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong_above, 0) << "lines 0-200 not from the last frame";
  EXPECT_EQ(wrong_below, 0) << "lines 201-399 not from the frame before";
}

// --inspect-memory planes: the same monitor, memory as the four planes.
TEST(WxlInspectPng, InspectMemoryPlanesDrawsThePlanesBesideTheSameMonitor) {
  const Outputs pixels = run_for({"--demo", "o", "--keys", "4s space"});
  const Outputs planes =
      run_for({"--demo", "o", "--keys", "4s space", "--inspect-memory", "planes"});
  ASSERT_TRUE(pixels.view.ok && planes.view.ok) << planes.run.err;
  int monitor_differs = 0, memory_differs = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const size_t i = size_t(y) * 1280 + size_t(x);
      const bool differs = pixels.view.picture.rgb[i] != planes.view.picture.rgb[i];
      (x < 640 ? monitor_differs : memory_differs) += differs ? 1 : 0;
    }
  }
  EXPECT_EQ(monitor_differs, 0);
  EXPECT_GT(memory_differs, 10000) << "memory drawn the same way";
}

TEST(WxlInspectPng, AnUnwritablePathFailsBeforeTheRun) {
  const std::string dir = host_test::make_temp_dir();
  host_test::RunRequest request;
  // A directory that does not exist: tried, like every output, at the start.
  request.args = {"--headless", "--inspect-png", dir + "/missing/i.png"};
  request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  const host_test::RunResult r = host_test::run_wxl(request);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
}

}  // namespace
