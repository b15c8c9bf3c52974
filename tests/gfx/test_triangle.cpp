// Filled triangles: the 14-bit fixed-point spans on the stated rows, flat
// tops and flat triangles, vertex order, clipping; the outline comes last.
#include <algorithm>
#include <array>
#include <vector>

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

struct Span {
  int y, x1, x2;
  bool operator==(const Span&) const = default;
};

// The spans a call wrote, decoded from its traffic in the standard geometry,
// up to the first line writer (whose masks hold the plane in both nibbles).
std::vector<Span> spans_of(const Events& events) {
  std::vector<Span> spans;
  const auto low = [](uint16_t m) { return __builtin_ctz(m & 0x0Fu); };
  const auto high = [](uint16_t m) { return 31 - __builtin_clz(m & 0x0Fu); };
  for (size_t i = 0; i + 2 < events.size(); ++i) {
    if (!(events[i] == out8(0x3C4, 0x02))) continue;
    const uint16_t m1 = events[i + 1].value;
    if ((m1 >> 4) == (m1 & 0x0F)) break;
    const uint16_t l = events[i + 2].addr.off;
    const int y = l / 80;
    if (i + 4 < events.size() && events[i + 3].kind == pc::BusEvent::PortOut8 &&
        events[i + 3].port == 0x3C5) {
      const uint16_t m2 = events[i + 3].value;
      const uint16_t r = events[i + 4].addr.off;
      spans.push_back({y, (l % 80) * 4 + low(m1), (r % 80) * 4 + high(m2)});
    } else {
      spans.push_back({y, (l % 80) * 4 + low(m1), (l % 80) * 4 + high(m1)});
    }
  }
  return spans;
}

// The span ends are floors of the 14-bit values, one span per row from
// yP + 1 to yR - 1, top to bottom, before any outline.
TEST_F(TriangleTest, SpansComeFromFlooredFixedPointEdges) {
  const std::vector<Span> spans =
      spans_of(rig.record([] { fill_triangle(10, 0, 0, 20, 30, 10, kFill, kOutline); }));
  ASSERT_EQ(spans.size(), 19u);
  for (size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(spans[i].y, static_cast<int>(i) + 1);
  // Row 1: the long edge at 9.5 floors to 9.
  EXPECT_EQ(spans[0], (Span{1, 9, 12}));
  EXPECT_EQ(spans[9], (Span{10, 5, 30}));
  EXPECT_EQ(spans[18], (Span{19, 0, 3}));
}

// The step -20 x 16384 / 6 truncates to -54613 (not -54614): on row 3 the
// long edge sits just above 10, so the span begins at 10.
TEST_F(TriangleTest, EdgeStepsTruncateTowardZero) {
  const std::vector<Span> spans =
      spans_of(rig.record([] { fill_triangle(20, 0, 0, 6, 40, 3, kFill, kOutline); }));
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[2], (Span{3, 10, 40}));
}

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
