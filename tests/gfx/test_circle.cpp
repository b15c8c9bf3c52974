// Circles: the midpoint points (with the pass past the diagonal), filled
// spans, clipping, and the unclipped filled circle.
#include "fixture.h"

namespace gfx_test {
namespace {

// The points of `offsets` around (cx, cy).
PixelSet around(int cx, int cy, std::initializer_list<Pixel> offsets) {
  PixelSet s;
  for (const Pixel& p : offsets) s.insert({cx + p.first, cy + p.second});
  return s;
}

// Every sign combination of each offset.
PixelSet mirrored(int cx, int cy, std::initializer_list<Pixel> firsts) {
  PixelSet s;
  for (const Pixel& p : firsts) {
    for (const int sx : {-1, 1}) {
      for (const int sy : {-1, 1}) s.insert({cx + sx * p.first, cy + sy * p.second});
    }
  }
  return s;
}

TEST_F(GfxTest, CircleOfRadiusZeroOneAndTwo) {
  circle(50, 50, 0, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 99, 99), (PixelSet{{50, 50}}));
  circle(50, 50, 1, 8);
  EXPECT_EQ(rig.pixels_of(8, 0, 0, 99, 99), around(50, 50, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
  circle(50, 50, 2, 7);
  EXPECT_EQ(rig.pixels_of(7, 0, 0, 99, 99), mirrored(50, 50, {{2, 0}, {0, 2}, {1, 2}, {2, 1}}));
}

// Radius 4: the extra pass past the diagonal adds (4, 2) and (2, 4).
TEST_F(GfxTest, CircleOfRadiusFourHasThirtyTwoPoints) {
  circle(60, 70, 4, 9);
  const PixelSet expected =
      mirrored(60, 70, {{4, 0}, {0, 4}, {1, 4}, {4, 1}, {2, 3}, {3, 2}, {3, 3}, {4, 2}, {2, 4}});
  EXPECT_EQ(expected.size(), 32u);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 99, 99), expected);
}

TEST_F(GfxTest, CircleIsClippedPointByPoint) {
  clip_x1 = 50, clip_y1 = 0, clip_x2 = 319, clip_y2 = 199;
  circle(50, 100, 20, 9);
  const PixelSet drawn = rig.pixels_of(9, 0, 60, 99, 140);
  ASSERT_FALSE(drawn.empty());
  for (const Pixel& p : drawn) EXPECT_GE(p.first, 50);
  EXPECT_TRUE(drawn.count({70, 100}));
  EXPECT_TRUE(drawn.count({50, 80}));
  // A huge circle around the page draws nothing on it and ends.
  bar(0, 0, 319, 199, 0);
  circle(160, 100, 30000, 9);
  EXPECT_TRUE(rig.pixels_of(9).empty());
}

TEST_F(GfxTest, FillCircleOfRadiusFourFillsItsSpans) {
  fill_circle(60, 70, 4, 9);
  const PixelSet drawn = rig.pixels_of(9, 0, 0, 99, 99);
  PixelSet expected;
  // Rows cy +- b from cx - a to cx + a and rows cy +- a from cx - b to cx + b.
  const int half[] = {4, 4, 4, 3, 2};  // half width of row cy + dy
  for (int dy = -4; dy <= 4; ++dy) {
    const int h = half[dy < 0 ? -dy : dy];
    for (const Pixel& p : rect_pixels(60 - h, 70 + dy, 60 + h, 70 + dy)) expected.insert(p);
  }
  EXPECT_EQ(drawn, expected);
}

TEST_F(GfxTest, FillCircleOfRadiusZeroIsOnePixel) {
  fill_circle(10, 10, 0, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 30, 30), (PixelSet{{10, 10}}));
}

TEST_F(GfxTest, FillCircleCoversTheOutlineAndIsClipped) {
  for (int16_t r = 1; r < 12; ++r) {
    circle(40, 40, r, 9);
    fill_circle(40, 40, r, 8);
    ASSERT_TRUE(rig.pixels_of(9, 0, 0, 80, 80).empty())
        << "outline of radius " << r << " uncovered";
  }
  bar(0, 0, 319, 199, 0);
  clip_x1 = 0, clip_y1 = 0, clip_x2 = 99, clip_y2 = 49;
  fill_circle(90, 45, 20, 7);
  const PixelSet drawn = rig.pixels_of(7, 0, 0, 130, 80);
  for (const Pixel& p : drawn) {
    EXPECT_LE(p.first, 99);
    EXPECT_LE(p.second, 49);
  }
  EXPECT_TRUE(drawn.count({99, 45}));
}

TEST_F(GfxTest, FillCircleRawDrawsTheSamePixelsAsFillCircle) {
  for (const int16_t r : {int16_t{1}, int16_t{4}, int16_t{11}, int16_t{99}}) {
    fill_circle(160, 100, r, 9);
    const PixelSet clipped = rig.pixels_of(9);
    bar(0, 0, 319, 199, 0);
    fill_circle_raw(160, 100, r, 9);
    ASSERT_EQ(rig.pixels_of(9), clipped) << r;
    bar(0, 0, 319, 199, 0);
  }
}

}  // namespace
}  // namespace gfx_test
