// Menu entries A to G end to end: what each leaves on page 0 when it returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

using demo_test::pixel;

using demo_test::DemoRun;

// The demo frame: clip rectangle (20, 10)-(299, 189), its colour-255 box one
// pixel outside, the title in rows 0-8 and nothing else outside the box.
TEST(ShapeDemos, DrawOnlyInsideTheirFrameApartFromTheTitle) {
  for (const char key : {'a', 'b', 'c', 'e', 'f', 'g'}) {
    DemoRun run(key, std::string(1, key));
    ASSERT_TRUE(run.stopped_after_demo()) << key;
    int stray = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool on_box = ((x == 19 || x == 300) && y >= 9 && y <= 190) ||
                            ((y == 9 || y == 190) && x >= 19 && x <= 300);
        const bool inside = x >= 20 && x <= 299 && y >= 10 && y <= 189;
        const uint8_t c = pixel(run.machine, x, y);
        if (on_box) {
          EXPECT_EQ(c, 255) << key << " box at " << x << "," << y;
        } else if (!inside && y > 8 && c != 0) {
          ++stray;
        }
      }
    }
    EXPECT_EQ(stray, 0) << key;
    EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u) << key;
  }
}

// The pixel demonstration draws x, y, colour from the generator in that
// order: the page matches a replay of the same draws.
TEST(ShapeDemos, PixelsFollowTheRandomDrawsInOrder) {
  DemoRun run('a', "a");
  ASSERT_TRUE(run.stopped_after_demo());
  std::vector<uint8_t> expected(320 * 200, 0);
  uint32_t next = 1;
  const auto below = [&next](int32_t n) {
    next = next * 1103515245u + 12345u;
    return static_cast<int32_t>((next / 65536u) % 32768u) * n / 32768;
  };
  for (int i = 0; i < 10000; ++i) {
    const int32_t x = below(320);
    const int32_t y = below(200);
    const int32_t c = below(255);
    if (x >= 20 && x <= 299 && y >= 10 && y <= 189) expected[y * 320 + x] = static_cast<uint8_t>(c);
  }
  for (int y = 10; y <= 189; ++y) {
    for (int x = 20; x <= 299; ++x) {
      ASSERT_EQ(pixel(run.machine, x, y), expected[y * 320 + x]) << x << "," << y;
    }
  }
}

TEST(ShapeDemos, FastClearEndsWithThePageInColour255) {
  DemoRun run('d', "d");
  ASSERT_TRUE(run.stopped_after_demo());
  for (uint32_t plane = 0; plane < 4; ++plane) {
    for (uint32_t offset = 0; offset < 16000; ++offset) {
      ASSERT_EQ(run.machine.vga.plane_byte(plane, offset), 255) << plane << ":" << offset;
    }
  }
}

TEST(ShapeDemos, AreaFillFloodsTheFirstCircleOutsideTheSecond) {
  DemoRun run('g', "g");
  ASSERT_TRUE(run.stopped_after_demo());
  EXPECT_EQ(pixel(run.machine, 160, 100), 200);
  EXPECT_EQ(pixel(run.machine, 200, 100), 200);
  EXPECT_EQ(pixel(run.machine, 160, 41), 200);  // just inside the top of the outline
  EXPECT_EQ(pixel(run.machine, 160, 40), 255);  // the outline
  EXPECT_EQ(pixel(run.machine, 60, 100), 0);    // inside the second circle only
  EXPECT_EQ(pixel(run.machine, 250, 100), 0);   // outside both
  // The second circle is cut at the left clip bound.
  EXPECT_EQ(pixel(run.machine, 19, 100), 255);  // the box
  EXPECT_EQ(pixel(run.machine, 10, 100), 0);
}

TEST(ShapeDemos, AreaFillWithoutMemoryLeavesTheCirclesAndReturns) {
  pc::MachineConfig config;
  config.heap_bytes = 0;
  DemoRun run('g', "g", config);
  ASSERT_TRUE(run.stopped_after_demo());
  EXPECT_EQ(pixel(run.machine, 160, 100), 0);
  EXPECT_EQ(pixel(run.machine, 160, 40), 255);
}

// The same keys draw the same pictures on every run.
TEST(ShapeDemos, RepeatFromRunToRun) {
  for (const char key : {'a', 'f'}) {
    DemoRun first(key, std::string(1, key));
    DemoRun second(key, std::string(1, key));
    bool same = true;
    for (uint32_t offset = 0; offset < 16000 && same; ++offset) {
      for (uint32_t plane = 0; plane < 4; ++plane) {
        same = same && first.machine.vga.plane_byte(plane, offset) ==
                           second.machine.vga.plane_byte(plane, offset);
      }
    }
    EXPECT_TRUE(same) << key;
  }
}

}  // namespace
