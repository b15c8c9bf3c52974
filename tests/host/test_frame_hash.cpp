// The frame hash is documented (FNV-1a over 32-bit words: width, lines,
// then every pixel) so that others can compute it; these values were worked
// out from that description alone, not from the code, and keep it from
// drifting.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_hash.h"
#include "run_wxl.h"

namespace {

TEST(FrameHash, DocumentedFnvOverWidthLinesAndPixels) {
  struct Case {
    uint16_t width, lines;
    std::vector<uint32_t> rgb;
    uint64_t hash;
  };
  const Case cases[] = {
      {0, 0, {}, 0x08328807b4eb6fedull},
      {3, 2, {0x000000, 0xFFFFFF, 0x123456, 0xABCDEF, 0x00FF00, 0x800001}, 0x9bb7337e391ce33dull},
  };
  for (const Case& c : cases) {
    pc::Frame frame;
    frame.width = c.width;
    frame.lines = c.lines;
    frame.rgb = c.rgb.data();
    EXPECT_EQ(host::frame_hash(frame), c.hash) << c.width << "x" << c.lines;
  }
}

// The menu, as --frame-hashes writes its frames: number and hash in hex.
TEST(FrameHash, WxlWritesThePinnedHashOfTheMenu) {
  const std::string dir = host_test::make_temp_dir();
  host_test::RunRequest spec;
  spec.args = {"--headless", "--keys", "5s", "--seconds", "2", "--frame-hashes", "h"};
  spec.cwd = dir;
  spec.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  const host_test::RunResult r = host_test::run_wxl(spec);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = host_test::read_file(dir + "/h");
  ASSERT_FALSE(text.empty());
  const size_t last = text.rfind('\n', text.size() - 2);
  EXPECT_EQ(text.substr(last + 1), "137 076077f10a9c8945\n");
}

}  // namespace
