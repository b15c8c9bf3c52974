// Lines: the unclipped Bresenham writers (pixels, writer choice, the word
// read before each write) and the clipping of line by region codes and
// truncated crossings.
#include "fixture.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

// The pixels line_raw draws, on a cleared work page.
PixelSet raw_pixels(Rig& rig, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  bar(0, 0, 319, 199, 0);
  line_raw(x1, y1, x2, y2, 9);
  return rig.pixels_of(9);
}

struct RawCase {
  int16_t x1, y1, x2, y2;
  PixelSet pixels;
};

void PrintTo(const RawCase& c, std::ostream* os) {
  *os << "line_raw(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")";
}

class LineRaw : public GfxTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(LineRaw, SetsTheBresenhamPixels) {
  const RawCase& c = GetParam();
  EXPECT_EQ(raw_pixels(rig, c.x1, c.y1, c.x2, c.y2), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRaw,
    ::testing::Values(RawCase{0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                      RawCase{4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                      RawCase{0, 2, 4, 0, {{4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
                      RawCase{0, 0, 5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
                      RawCase{5, 0, 0, 5, {{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}, {0, 5}}},
                      // y-major: the x steps come where the error reaches 0.
                      RawCase{0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
                      RawCase{2, 0, 0, 4, {{2, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
                      RawCase{7, 7, 7, 7, {{7, 7}}}));

TEST_F(GfxTest, LineRawHorizontalAndVerticalCoverTheirEnds) {
  EXPECT_EQ(raw_pixels(rig, 10, 5, 3, 5), rect_pixels(3, 5, 10, 5));
  EXPECT_EQ(raw_pixels(rig, 6, 30, 6, 2), rect_pixels(6, 2, 6, 30));
  // Across all four planes and several bytes in both directions.
  EXPECT_EQ(raw_pixels(rig, 1, 9, 318, 9), rect_pixels(1, 9, 318, 9));
  EXPECT_EQ(raw_pixels(rig, 318, 9, 1, 9), rect_pixels(1, 9, 318, 9));
}

// A horizontal line from x = 10 to 3 runs leftwards: the mask rotates right
// (08h-plane wraps to 88h) and the address steps down at each wrap.
TEST_F(GfxTest, LineXBackRotatesTheMaskRight) {
  const Events w = writes(rig.record([] { line_raw(10, 0, 3, 0, 1); }));
  const Events masks = only(w, [](const BusEvent& e) { return e.port == 0x3C5; });
  const uint8_t expected[] = {0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11, 0x88};
  ASSERT_EQ(masks.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(masks[i].value, expected[i]) << i;
  const Events stores = only(w, is_write);
  const uint16_t offsets[] = {2, 2, 2, 1, 1, 1, 1, 0};
  ASSERT_EQ(stores.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(stores[i], write8(offsets[i], 1)) << i;
}

// Every pixel write is preceded by a word read of the same address,
// whatever read_before_write holds.
TEST_F(GfxTest, LineWritersReadAWordBeforeEachPixel) {
  for (const uint8_t rbw : {uint8_t{0}, uint8_t{1}}) {
    read_before_write = rbw;
    const Events events = rig.record([] { line_raw(3, 1, 40, 17, 2); });
    const Events mem = only(events, [](const BusEvent& e) { return is_read(e) || is_write(e); });
    ASSERT_EQ(mem.size(), 2u * 38u);
    for (size_t i = 0; i < mem.size(); i += 2) {
      EXPECT_EQ(mem[i].kind, BusEvent::MemRead16);
      EXPECT_EQ(mem[i + 1].kind, BusEvent::MemWrite8);
      EXPECT_EQ(mem[i].addr, mem[i + 1].addr);
    }
  }
}

// A y-major line writes the mask only when x steps; an x-major one at
// every step. At 45 degrees the y-major writer runs.
TEST_F(GfxTest, MaskWritesShowTheWriterChosen) {
  const auto mask_writes = [&](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const Events events = rig.record([&] { line_raw(x1, y1, x2, y2, 1); });
    return only(events, [](const BusEvent& e) { return e.port == 0x3C5; }).size();
  };
  EXPECT_EQ(mask_writes(0, 0, 10, 1), 11u) << "x-major: start + 10 steps";
  EXPECT_EQ(mask_writes(0, 0, 1, 10), 2u) << "y-major: start + one x step";
  EXPECT_EQ(mask_writes(0, 0, 0, 10), 1u);
  EXPECT_EQ(mask_writes(0, 0, 6, 6), 7u);
}

// Zero-length writers: the x-major ones still draw the start pixel, the
// y-major ones draw nothing (line_raw never passes them ady = 0).
TEST_F(GfxTest, WritersOfZeroLength) {
  EXPECT_EQ(writes(rig.record([] { line_x_fwd(80, 6, 0, 3, 80, 1); })),
            (Events{out8(0x3C4, 2), out8(0x3C5, 0x44), write8(81, 1)}));
  EXPECT_EQ(writes(rig.record([] { line_x_back(80, 7, 0, 3, 80, 1); })),
            (Events{out8(0x3C4, 2), out8(0x3C5, 0x88), write8(81, 1)}));
  EXPECT_TRUE(rig.record([] { line_y_fwd(80, 6, 3, 0, 80, 1); }).empty());
  EXPECT_TRUE(rig.record([] { line_y_back(80, 6, 3, 0, 80, 1); }).empty());
}

TEST_F(GfxTest, LineRawFollowsTheRowStride) {
  set_page_geometry(640, 400);
  draw_page = page_table[0];
  const Events stores = only(rig.record([] { line_raw(0, 0, 0, 2, 1); }), is_write);
  ASSERT_EQ(stores.size(), 3u);
  EXPECT_EQ(stores[2].addr.off, 320);
}

TEST_F(GfxTest, LineInsideIsLineRaw) {
  const PixelSet expected = raw_pixels(rig, 20, 30, 200, 150);
  bar(0, 0, 319, 199, 0);
  line(20, 30, 200, 150, 9);
  EXPECT_EQ(rig.pixels_of(9), expected);
}

TEST_F(GfxTest, LineWithEqualEndsSetsOnePixelInsideNoneOutside) {
  line(50, 60, 50, 60, 9);
  EXPECT_EQ(rig.pixels_of(9), (PixelSet{{50, 60}}));
  EXPECT_TRUE(rig.record([] { line(-5, 60, -5, 60, 9); }).empty());
}

TEST_F(GfxTest, AxisLinesThroughTheBorderAreClippedByVlineAndHline) {
  line(100, -50, 100, 300, 9);
  EXPECT_EQ(rig.pixels_of(9), rect_pixels(100, 0, 100, 199));
  bar(0, 0, 319, 199, 0);
  line(-20, 10, 400, 10, 9);
  EXPECT_EQ(rig.pixels_of(9), rect_pixels(0, 10, 319, 10));
}

TEST_F(GfxTest, LineOnOneSideDrawsNothing) {
  EXPECT_TRUE(rig.record([] { line(-10, 5, -1, 150, 9); }).empty());
  EXPECT_TRUE(rig.record([] { line(10, 200, 300, 250, 9); }).empty());
  EXPECT_TRUE(rig.record([] { line(-10, -5, -1, -150, 9); }).empty());
}

struct ClipCase {
  int16_t x1, y1, x2, y2;      // given to line
  int16_t rx1, ry1, rx2, ry2;  // the line_raw it must draw
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << "line(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")";
}

class LineClip : public GfxTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(LineClip, DrawsTheVisiblePartFromTruncatedCrossings) {
  const ClipCase& c = GetParam();
  const PixelSet expected = raw_pixels(rig, c.rx1, c.ry1, c.rx2, c.ry2);
  bar(0, 0, 319, 199, 0);
  line(c.x1, c.y1, c.x2, c.y2, 9);
  EXPECT_EQ(rig.pixels_of(9), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineClip,
                         ::testing::Values(
                             // One end inside; the left crossing 100/101 truncates to 0.
                             ClipCase{100, 100, -1, 0, 100, 100, 0, 0},
                             // The same with the ends given the other way round.
                             ClipCase{-1, 0, 100, 100, 100, 100, 0, 0},
                             // Above-left corner region: the left crossing (-146) is off the
                             // border, so the top crossing x = 95 is taken.
                             ClipCase{160, 100, -100, -300, 160, 100, 95, 0},
                             // Below-right: right crossing y = 100 + 159 x 199 / 300 = 205 is
                             // off, bottom crossing x = 160 + 99 x 300 / 199 = 309.
                             ClipCase{160, 100, 460, 299, 160, 100, 309, 199},
                             // Straight out of each side.
                             ClipCase{160, 100, 560, 0, 160, 100, 319, 60},
                             ClipCase{160, 100, 150, -400, 160, 100, 158, 0},
                             // Both ends outside, through the left and right edges: K = 36000,
                             // yl = 36000 / 520 = 69, yr = 67900 / 520 = 130.
                             ClipCase{-100, 50, 420, 150, 0, 69, 319, 130},
                             // Through the top and bottom edges.
                             ClipCase{100, -10, 140, 210, 101, 0, 138, 199}));

TEST_F(GfxTest, ThreeBorderCrossingsDrawNothing) {
  // Top at x = 2, left at y = 0 and right at y = 79 all pass their tests.
  EXPECT_TRUE(rig.record([] { line(-10, -3, 398, 99, 9); }).empty());
}

TEST_F(GfxTest, LineThroughACornerSetsThatPixel) {
  const Events events = rig.record([] { line(-10, 10, 10, -10, 9); });
  EXPECT_EQ(only(events, is_write), (Events{write8(0, 9)}));
  EXPECT_EQ(rig.pixels_of(9), (PixelSet{{0, 0}}));
}

// Ends whose difference leaves 16 bits (32768 or more apart): the crossings
// are those of the true line, so the part drawn is the visible one and
// nothing outside the clip rectangle is written, on any page or past them.
struct WrapCase {
  int16_t x1, y1, x2, y2;
  int16_t cx1, cy1, cx2, cy2;  // clip rectangle
  int16_t rx1, ry1, rx2, ry2;  // the line_raw it must draw
};

void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << "line(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ") clipped to " << c.cx1
      << ", " << c.cy1 << ", " << c.cx2 << ", " << c.cy2;
}

class LineWrap : public GfxTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LineWrap, DrawsTheTrueVisiblePartAndNothingElse) {
  const WrapCase& c = GetParam();
  const PixelSet expected = raw_pixels(rig, c.rx1, c.ry1, c.rx2, c.ry2);
  for (const Pixel& p : expected) {
    ASSERT_TRUE(c.cx1 <= p.first && p.first <= c.cx2 && c.cy1 <= p.second && p.second <= c.cy2);
  }
  fast_fill(video_seg, 0, 0xFFFF, 0);
  fast_fill(video_seg, 0xFFFF, 1, 0);
  clip_x1 = c.cx1, clip_y1 = c.cy1, clip_x2 = c.cx2, clip_y2 = c.cy2;
  line(c.x1, c.y1, c.x2, c.y2, 9);
  // Every byte of every plane: pixel (x, y) of page 0 is at y * 80 + x / 4.
  PixelSet drawn;
  for (uint32_t off = 0; off < 0x10000; ++off) {
    for (int plane = 0; plane < 4; ++plane) {
      if (rig.plane_byte(plane, static_cast<uint16_t>(off)) != 0) {
        drawn.insert({static_cast<int>(off % 80 * 4) + plane, static_cast<int>(off / 80)});
      }
    }
  }
  EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineWrap,
    ::testing::Values(
        // Left crossing 91 + 73 x 13 / 32840: row 91 from x = 73 to 0.
        WrapCase{73, 91, -32767, 104, 0, 0, 319, 199, 73, 91, 0, 91},
        // Left crossing K / dx = -32764 / -32772 truncates to 0.
        WrapCase{8, 1, -32764, 0, 0, 0, 319, 199, 8, 1, 0, 0},
        // The ends exchanged (left > inside): -6531392 / -32834 = 198.
        WrapCase{-32768, 160, 66, 199, 0, 0, 319, 199, 66, 199, 0, 198},
        WrapCase{1, 26, -32768, 1, 0, 0, 319, 199, 1, 26, 0, 25},
        // Through the top: dy = -32850, xt = -3283500 / -32850 = 99.
        WrapCase{100, 150, 90, -32700, 0, 0, 319, 199, 100, 150, 99, 0},
        // Both ends outside, left to right and top to bottom, across the
        // whole coordinate range (a 16-bit difference of -1).
        WrapCase{-32768, 100, 32767, 101, 0, 0, 319, 199, 0, 100, 319, 100},
        WrapCase{150, -32768, 151, 32767, 0, 0, 319, 199, 150, 0, 150, 199},
        // A smaller clip rectangle: yl = 6432010 / 64000, yr = 6432300 / 64000.
        WrapCase{-32000, 100, 32000, 101, 10, 20, 300, 180, 10, 100, 300, 100}));

// Coordinates whose products and differences leave 16 bits do not trap.
TEST_F(GfxTest, ExtremeCoordinatesStayDefined) {
  line(-32768, -32768, 32767, 32767, 9);
  line(32767, -32768, -32768, 32767, 9);
  line(-32768, 100, 32767, 101, 9);
  line(-32768, 32767, 32767, -32768, 9);
  EXPECT_FALSE(rig.pixels_of(9).empty());
}

}  // namespace
}  // namespace gfx_test
