// Rotated sprite: the quarter turns against the oriented blits, scaling,
// clipping, the 45-degree box, and the angles and scales outside the range.
#include <gtest/gtest.h>

#include <functional>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "trace_screen.h"

using namespace wxl_test;

namespace {

constexpr int kW = 5, kH = 3;

class RotateSpriteTest : public TraceScreenTest {
 protected:
  void SetUp() override {
    TraceScreenTest::SetUp();
    std::vector<uint8_t> b(kW * kH);
    for (int i = 0; i < kW * kH; ++i) b[i] = static_cast<uint8_t>(i + 1);
    image_ = make_buffer(b);
  }

  TraceScreen rotated(int16_t scale, int16_t angle, int16_t x = 100, int16_t y = 50) {
    return run([&] { rotate_sprite(x, y, image_, kW, kH, scale, angle); });
  }
  // The source pixel value at (c, r), or kUnwritten outside the image.
  static int source(int c, int r) {
    return c >= 0 && c < kW && r >= 0 && r < kH ? 1 + r * kW + c : kUnwritten;
  }
  // Compares the 20 x 20 area round (100, 50) with `want` (u, v from left, top).
  static void expect_box(const TraceScreen& s, int left, int top,
                         const std::function<int(int, int)>& want) {
    for (int y = 40; y < 60; ++y) {
      for (int x = 90; x < 110; ++x) {
        EXPECT_EQ(s.at(x, y), want(x - left, y - top)) << "at " << x << "," << y;
      }
    }
  }
  pc::FarPtr image_;
};

TEST_F(RotateSpriteTest, AngleZeroDrawsAsTheSprite) {
  const TraceScreen r = rotated(32, 0);
  const TraceScreen s = run(
      [&] { put_sprite(image_.seg, image_.off, kW, kW, kH, draw_page[50 - 1], 100 - 2, 80, 0); });
  EXPECT_EQ(r.planes, s.planes);
}

TEST_F(RotateSpriteTest, QuarterTurnsShowTheSourceOneStepOutside) {
  // 90: box 3 wide, 5 tall from (99, 48); (u, v) shows source (w - v, u).
  expect_box(rotated(32, 90), 100 - 1, 50 - 2, [](int u, int v) {
    return u >= 0 && u < kH && v >= 0 && v < kW ? source(kW - v, u) : kUnwritten;
  });
  // 180: box 5 x 3 from (98, 49); (u, v) shows (w - u, h - v).
  expect_box(rotated(32, 180), 98, 49, [](int u, int v) {
    return u >= 0 && u < kW && v >= 0 && v < kH ? source(kW - u, kH - v) : kUnwritten;
  });
  // 270: box 3 x 5 from (99, 48); (u, v) shows (v, h - u).
  expect_box(rotated(32, 270), 99, 48, [](int u, int v) {
    return u >= 0 && u < kH && v >= 0 && v < kW ? source(v, kH - u) : kUnwritten;
  });
}

TEST_F(RotateSpriteTest, AnglesCountModulo360AndNegativesTurnBack) {
  const TraceScreen a0 = rotated(32, 0), a90 = rotated(32, 90), a270 = rotated(32, 270);
  EXPECT_EQ(rotated(32, 360).planes, a0.planes);
  EXPECT_EQ(rotated(32, 720).planes, a0.planes);
  EXPECT_EQ(rotated(32, 450).planes, a90.planes);
  EXPECT_EQ(rotated(32, -90).planes, a270.planes);
  EXPECT_EQ(rotated(32, -360).planes, a0.planes);
  EXPECT_EQ(rotated(32, -32768).planes, rotated(32, 352).planes);  // -32768 = -91 x 360 + 352
}

TEST_F(RotateSpriteTest, ScaleTwiceAndHalf) {
  // 64: 10 x 6 box from (95, 47), each pixel a 2 x 2 block.
  expect_box(rotated(64, 0), 95, 47, [](int u, int v) {
    return u >= 0 && u < 10 && v >= 0 && v < 6 ? source(u / 2, v / 2) : kUnwritten;
  });
  // 16: (5 x 16) >> 5 = 2 columns, 1 row from (99, 50): pixels (0,0), (2,0).
  expect_box(rotated(16, 0), 99, 50, [](int u, int v) {
    return u >= 0 && u < 2 && v == 0 ? source(2 * u, 0) : kUnwritten;
  });
}

TEST_F(RotateSpriteTest, ClippingCutsWithoutMovingThePicture) {
  const TraceScreen whole = rotated(64, 0);
  clip_x1 = 97, clip_x2 = 101, clip_y1 = 48, clip_y2 = 50;
  const TraceScreen cut = rotated(64, 0);
  for (int y = 40; y < 60; ++y) {
    for (int x = 90; x < 110; ++x) {
      const bool in = x >= 97 && x <= 101 && y >= 48 && y <= 50;
      EXPECT_EQ(cut.at(x, y), in ? whole.at(x, y) : kUnwritten) << x << "," << y;
    }
  }
}

TEST_F(RotateSpriteTest, FortyFiveDegreesFillsANinetySquareBox) {
  std::vector<uint8_t> b(64 * 64, 1);
  const pc::FarPtr big = make_buffer(b);
  const TraceScreen s = run([&] { rotate_sprite(160, 100, big, 64, 64, 32, 45); });
  // Box 90 x 90 from (115, 55): every drawn pixel inside it, the diamond's
  // four tips near the middles of the box's sides, its centre filled.
  int min_x = 999, max_x = -1, min_y = 999, max_y = -1, count = 0;
  for (int y = 40; y < 160; ++y) {
    for (int x = 100; x < 220; ++x) {
      if (s.at(x, y) == kUnwritten) continue;
      ++count;
      min_x = std::min(min_x, x), max_x = std::max(max_x, x);
      min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
  }
  EXPECT_GE(min_x, 115);
  EXPECT_LE(max_x, 204);
  EXPECT_GE(min_y, 55);
  EXPECT_LE(max_y, 144);
  EXPECT_LE(max_x - min_x, 89);
  EXPECT_GE(max_x - min_x, 85);
  EXPECT_EQ(s.at(160, 100), 1);
  // About the area of the 64 x 64 image (4096), none drawn twice.
  EXPECT_NEAR(count, 4096, 200);
  EXPECT_EQ(s.memory_writes, count);
}

TEST_F(RotateSpriteTest, ScalesBelowFiveDrawNothing) {
  for (const int16_t scale : {int16_t{4}, int16_t{1}, int16_t{0}, int16_t{-32}, int16_t{-32768}}) {
    rotated(scale, 30);
    EXPECT_TRUE(trace_.events.empty()) << scale;
  }
  const pc::FarPtr big = make_buffer(std::vector<uint8_t>(64 * 64, 1));
  EXPECT_GT(run([&] { rotate_sprite(100, 50, big, 64, 64, 5, 30); }).memory_writes, 0);
}

TEST_F(RotateSpriteTest, BoxNearTheEndOfTheRangeDoesNotWrapRound) {
  // A 10 x 6 box from x = 32762: columns 32762 to 32767 are drawn; the other
  // four would wrap round to -32768 and must not be.
  clip_x1 = -32768;
  clip_x2 = 32767;
  EXPECT_EQ(rotated(64, 0, 32767, 100).memory_writes, 6 * 6);
}

}  // namespace
