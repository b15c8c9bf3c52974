// Spans and outlines: edge masks at every byte position, word stores in the
// middle, the clipping of hline and vline, box and frame.
#include "fixture.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

// One case of the parameterised test: the inclusive end columns and the complete bus traffic, port
// writes included, in the exact order it must appear.
struct SpanCase {
  int16_t x1, x2;
  Events expected;  // with row offset 0 and colour 5
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpanCase; a failing case then prints as "hspan 3..4".
void PrintTo(const SpanCase& c, std::ostream* os) {
  *os << "hspan " << c.x1 << ".." << c.x2;
}

class HSpanTraffic : public GfxTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(HSpanTraffic, WritesEdgesUnderPartialMasksAndWordsBetween) {
  const SpanCase& c = GetParam();
  EXPECT_EQ(rig.record([&] { hspan(0, c.x1, c.x2, 5); }), c.expected);
}

// Selects the sequencer's Map Mask register. It is expected once per span, since later writes to
// 3C5h keep reaching the selected register.
const pc::BusEvent kIndex = out8(0x3C4, 0x02);
// Pixel x lies in plane x & 3 of byte x >> 2, and the low nibble of `m` enables planes. The high
// nibble has no plane to select, but the comparison is exact, so it must match too.
pc::BusEvent mask(uint8_t m) {
  return out8(0x3C5, m);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HSpanTraffic,
    ::testing::Values(
        SpanCase{5, 5, {kIndex, mask(0x02), write8(1, 5)}},
        SpanCase{4, 7, {kIndex, mask(0x0F), write8(1, 5)}},
        SpanCase{1, 2, {kIndex, mask(0x06), write8(0, 5)}},
        SpanCase{3, 4, {kIndex, mask(0x78), write8(0, 5), mask(0xE1), write8(1, 5), mask(0x0F)}},
        SpanCase{
            2,
            9,
            {kIndex, mask(0x3C), write8(0, 5), mask(0xC3), write8(2, 5), mask(0x0F), write8(1, 5)}},
        SpanCase{0,
                 19,
                 {kIndex, mask(0x0F), write8(0, 5), mask(0x0F), write8(4, 5), mask(0x0F),
                  write8(1, 5), write16(2, 0x0505)}},
        SpanCase{1,
                 22,
                 {kIndex, mask(0x1E), write8(0, 5), mask(0x87), write8(5, 5), mask(0x0F),
                  write16(1, 0x0505), write16(3, 0x0505)}}));

TEST_F(GfxTest, HSpanWithEndsReversedWritesNothing) {
  // An empty trace means that not even the index port was touched.
  EXPECT_TRUE(rig.record([] { hspan(0, 8, 7, 5); }).empty());
  // Compared as unsigned: a negative x1 lies past any positive x2.
  EXPECT_TRUE(rig.record([] { hspan(0, -1, 7, 5); }).empty());
}

// Every span of a row, compared pixel by pixel: catches a wrong mask at any
// byte position and any off-by-one at either end.
TEST_F(GfxTest, HSpanSetsExactlyItsPixels) {
  for (int16_t x1 = 0; x1 < 12; ++x1) {
    // Columns up to 27 are checked although spans end at 23 at the latest, so a store into the
    // following byte shows up.
    for (int16_t x2 = x1; x2 < 24; ++x2) {
      hspan(draw_page[3], x1, x2, 0x5A);
      for (int x = 0; x < 28; ++x) {
        ASSERT_EQ(rig.pixel(x, 3), x >= x1 && x <= x2 ? 0x5A : 0)
            << x1 << ".." << x2 << " at " << x;
      }
      // Blanks the row for the next pair; without it, pixels of the previous span would look like
      // overruns.
      hspan(draw_page[3], 0, 27, 0);
    }
  }
}

// The VGA latches hold one byte address at a time, so each byte needs its own read directly before
// its store, which rules out word stores.
TEST_F(GfxTest, HSpanReadBeforeWriteReadsEveryByteAndStoresBytes) {
  read_before_write = 1;
  const Events events = rig.record([] { hspan(0, 2, 25, 5); });
  const Events mem = only(events, [](const BusEvent& e) { return is_read(e) || is_write(e); });
  // Bytes 0 (left edge), 6 (right edge), then 1 to 5.
  const uint16_t order[] = {0, 6, 1, 2, 3, 4, 5};
  // Columns 2 to 25 touch bytes 0 to 6: seven reads and seven writes.
  ASSERT_EQ(mem.size(), 14u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(mem[2 * i].kind, BusEvent::MemRead8);
    EXPECT_EQ(mem[2 * i].addr.off, order[i]);
    EXPECT_EQ(mem[2 * i + 1], write8(order[i], 5));
  }
  for (int x = 0; x < 30; ++x) EXPECT_EQ(rig.pixel(x, 0), x >= 2 && x <= 25 ? 5 : 0) << x;
}

TEST_F(GfxTest, VSpanWritesOneMaskThenEachRow) {
  EXPECT_TRUE(rig.record([] { vspan(0, 3, 80, 0, 5); }).empty());
  // Column 6 is plane 2 of byte 1, hence mask 04h and 160 + 1 = 161, then steps of 80. Only the
  // low byte of colour 105h is stored.
  EXPECT_EQ(rig.record([] { vspan(160, 6, 80, 3, 0x105); }),
            (Events{kIndex, mask(0x04), write8(161, 5), write8(241, 5), write8(321, 5)}));
  // The address wraps within the segment.
  EXPECT_EQ(writes(rig.record([] { vspan(65500, 0, 80, 2, 5); })),
            (Events{kIndex, mask(0x01), write8(65500, 5), write8(44, 5)}));
}

TEST_F(GfxTest, VSpanReadsEachByteFirstWithReadBeforeWrite) {
  read_before_write = 1;
  const Events mem = only(rig.record([] { vspan(0, 1, 80, 2, 5); }),
                          [](const BusEvent& e) { return is_read(e) || is_write(e); });
  ASSERT_EQ(mem.size(), 4u);
  EXPECT_EQ(mem[0].kind, BusEvent::MemRead8);
  EXPECT_EQ(mem[0].addr.off, 0);
  EXPECT_EQ(mem[1], write8(0, 5));
  EXPECT_EQ(mem[2].kind, BusEvent::MemRead8);
  EXPECT_EQ(mem[2].addr.off, 80);
  EXPECT_EQ(mem[3], write8(80, 5));
}

TEST_F(GfxTest, HLineClipsAndTakesEndsInEitherOrder) {
  clip_x1 = 10, clip_y1 = 5, clip_x2 = 50, clip_y2 = 60;
  // The ends are put in order before clipping: 30..3 becomes 3..30, then 10..30.
  hline(30, 7, 3, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 63, 63), rect_pixels(10, 7, 30, 7));
  hline(45, 8, 70, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 8, 63, 8), rect_pixels(45, 8, 50, 8));
  // Clipped away entirely: no port is written either.
  EXPECT_TRUE(rig.record([] { hline(0, 20, 9, 9); }).empty());
  // This call and the next two miss the rectangle by one pixel, at the right, top and bottom.
  EXPECT_TRUE(rig.record([] { hline(51, 20, 90, 9); }).empty());
  EXPECT_TRUE(rig.record([] { hline(20, 4, 30, 9); }).empty());
  EXPECT_TRUE(rig.record([] { hline(20, 61, 30, 9); }).empty());
  // On the bounds.
  hline(10, 60, 10, 3);
  // The clip bounds are inclusive, so a one-pixel line on the corner is still drawn.
  EXPECT_EQ(rig.pixel(10, 60), 3);
}

TEST_F(GfxTest, VLineClipsAndTakesEndsInEitherOrder) {
  clip_x1 = 10, clip_y1 = 5, clip_x2 = 50, clip_y2 = 60;
  // Rows 40..0 are ordered to 0..40, then cut to 5..40.
  vline(12, 40, 0, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 63, 63), rect_pixels(12, 5, 12, 40));
  vline(50, 55, 99, 8);
  EXPECT_EQ(rig.pixels_of(8, 0, 0, 63, 70), rect_pixels(50, 55, 50, 60));
  EXPECT_TRUE(rig.record([] { vline(9, 10, 20, 9); }).empty());
  EXPECT_TRUE(rig.record([] { vline(51, 10, 20, 9); }).empty());
  EXPECT_TRUE(rig.record([] { vline(20, 0, 4, 9); }).empty());
  EXPECT_TRUE(rig.record([] { vline(20, 61, 90, 9); }).empty());
}

TEST_F(GfxTest, VLineStridesByRowBytes) {
  // 640 columns over four planes make 160 bytes a row, so column 4 of row 1 is at 160 + 1 = 161
  // and row 2 at 321.
  set_page_geometry(640, 400);
  draw_page = page_table[0];
  clip_x2 = 639, clip_y2 = 399;
  const Events w = writes(rig.record([] { vline(4, 1, 2, 7); }));
  EXPECT_EQ(w, (Events{kIndex, mask(0x01), write8(161, 7), write8(321, 7)}));
}

TEST_F(GfxTest, BoxOfOnePixelWritesItFourTimes) {
  const Events events = rig.record([] { box(9, 9, 9, 9, 6); });
  const Events stores = only(events, is_write);
  ASSERT_EQ(stores.size(), 4u);
  // All four sides collapse onto column 9, which is byte 2 of row 9.
  for (const BusEvent& e : stores) EXPECT_EQ(e, write8(9 * 80 + 2, 6));
  EXPECT_EQ(rig.pixels_of(6, 0, 0, 20, 20), (PixelSet{{9, 9}}));
}

TEST_F(GfxTest, BoxAndFrameDrawTheSameOutline) {
  box(3, 4, 40, 30, 7);
  PixelSet outline = rect_pixels(3, 4, 40, 4);
  for (const Pixel& p : rect_pixels(3, 30, 40, 30)) outline.insert(p);
  for (const Pixel& p : rect_pixels(3, 4, 3, 30)) outline.insert(p);
  for (const Pixel& p : rect_pixels(40, 4, 40, 30)) outline.insert(p);
  EXPECT_EQ(rig.pixels_of(7, 0, 0, 63, 40), outline);
  // Takes a width and height where box takes the opposite corner: 3 + 38 - 1 = 40 and 4 + 27 - 1 =
  // 30.
  frame(3, 4, 38, 27, 8);
  EXPECT_EQ(rig.pixels_of(8, 0, 0, 63, 40), outline);
  // No colour 7 may remain, which shows that the second outline covered the first completely.
  EXPECT_TRUE(rig.pixels_of(7, 0, 0, 63, 40).empty());
}

TEST_F(GfxTest, BoxEdgeOrderTopBottomLeftRight) {
  const Events w = only(rig.record([] { box(0, 0, 9, 2, 1); }), is_write);
  // Top row bytes 0-2, bottom row 160-162, then the columns.
  ASSERT_EQ(w.size(), 12u);
  // Each side makes three stores, so they start at indices 0, 3, 6 and 9. The horizontal ones
  // store their edge bytes before the middle, in the order 0, 2, 1.
  EXPECT_EQ(w[0].addr.off, 0);
  EXPECT_EQ(w[3].addr.off, 160);
  EXPECT_EQ(w[6], write8(0, 1));
  EXPECT_EQ(w[8], write8(160, 1));
  EXPECT_EQ(w[9], write8(2, 1));
  EXPECT_EQ(w[11], write8(162, 1));
}

}  // namespace
}  // namespace gfx_test
