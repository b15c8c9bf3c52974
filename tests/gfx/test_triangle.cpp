// Filled triangles: the 14-bit fixed-point spans on the stated rows, flat
// tops and flat triangles, vertex order, clipping; the outline comes last.
#include <algorithm>
#include <array>

#include "fixture.h"

namespace gfx_test {
namespace {

constexpr uint8_t kFill = 9;
constexpr uint8_t kOutline = 5;

struct Triangle {
  int16_t x1, y1, x2, y2, x3, y3;
};

class TriangleTest : public GfxTest {
 protected:
  // Draws `t` on page 0 and its three outline lines alone on page 1.
  void draw(const Triangle& t) {
    draw_page = page_table[1];
    line(t.x1, t.y1, t.x2, t.y2, kOutline);
    line(t.x1, t.y1, t.x3, t.y3, kOutline);
    line(t.x3, t.y3, t.x2, t.y2, kOutline);
    draw_page = page_table[0];
    fill_triangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, kFill, kOutline);
  }
  // Row y must hold the fill from x1 to x2 (none when x1 > x2) under the
  // outline, and nothing else, over columns 0 to 63.
  void expect_row(int y, int x1, int x2) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t outline = rig.pixel(1, x, y);
      const uint8_t want = outline != 0 ? kOutline : (x >= x1 && x <= x2 ? kFill : 0);
      ASSERT_EQ(rig.pixel(0, x, y), want) << "row " << y << " x " << x;
    }
  }
};

TEST_F(TriangleTest, FillsTheRowsBetweenTopAndBottom) {
  draw({10, 0, 0, 20, 30, 10});
  expect_row(0, 1, 0);
  expect_row(1, 9, 12);
  expect_row(10, 5, 30);
  expect_row(19, 0, 3);
  expect_row(20, 1, 0);
}

TEST_F(TriangleTest, FlatTopFillsItsTopRow) {
  draw({0, 0, 20, 0, 40, 10});
  for (int y = 0; y <= 9; ++y) expect_row(y, 4 * y, 20 + 2 * y);
  expect_row(10, 1, 0);
}

TEST_F(TriangleTest, RightAngleLeavesTheHypotenuseToTheOutline) {
  draw({0, 0, 10, 0, 0, 10});
  for (int y = 0; y <= 9; ++y) expect_row(y, 0, 10 - y);
}

TEST_F(TriangleTest, FlatTriangleGetsOnlyItsOutline) {
  draw({0, 5, 30, 5, 12, 5});
  EXPECT_TRUE(rig.pixels_of(kFill, 0, 0, 63, 20).empty());
  EXPECT_EQ(rig.pixels_of(kOutline, 0, 0, 63, 20), rect_pixels(0, 5, 30, 5));
}

TEST_F(TriangleTest, VertexOrderDoesNotMatter) {
  const std::array<Pixel, 3> v = {Pixel{37, 3}, Pixel{2, 41}, Pixel{60, 28}};
  fill_triangle(37, 3, 2, 41, 60, 28, kFill, kOutline);
  const PixelSet fill = rig.pixels_of(kFill, 0, 0, 63, 63);
  const PixelSet outline = rig.pixels_of(kOutline, 0, 0, 63, 63);
  ASSERT_FALSE(fill.empty());
  std::array<int, 3> order = {0, 1, 2};
  while (std::next_permutation(order.begin(), order.end())) {
    bar(0, 0, 63, 63, 0);
    const Pixel a = v[order[0]], b = v[order[1]], c = v[order[2]];
    fill_triangle(static_cast<int16_t>(a.first), static_cast<int16_t>(a.second),
                  static_cast<int16_t>(b.first), static_cast<int16_t>(b.second),
                  static_cast<int16_t>(c.first), static_cast<int16_t>(c.second), kFill, kOutline);
    EXPECT_EQ(rig.pixels_of(kFill, 0, 0, 63, 63), fill);
    EXPECT_EQ(rig.pixels_of(kOutline, 0, 0, 63, 63), outline);
  }
}

TEST_F(TriangleTest, IsClippedToTheClipRectangle) {
  clip_x1 = 10, clip_y1 = 10, clip_x2 = 40, clip_y2 = 40;
  fill_triangle(-20, 0, 60, 25, 0, 70, kFill, kOutline);
  const PixelSet inside = rect_pixels(10, 10, 40, 40);
  bool any = false;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (rig.pixel(x, y) == 0) continue;
      any = true;
      ASSERT_TRUE(inside.count({x, y})) << x << "," << y;
    }
  }
  EXPECT_TRUE(any);
  EXPECT_EQ(rig.pixel(20, 25), kFill);
}

}  // namespace
}  // namespace gfx_test
