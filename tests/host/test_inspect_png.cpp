// --inspect-png end to end: the inspector's view of the last frame, the
// monitor at 2x in its top left corner and display memory framed beside it.
#include <gtest/gtest.h>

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
