// Single pixels: plane mask and address of plot_pixel, the clip bounds of
// put_pixel, read_pixel's plane select.
#include "fixture.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

TEST_F(GfxTest, PlotPixelWritesMaskAsOneWordThenTheColour) {
  for (int16_t x = 100; x < 104; ++x) {
    // The four columns share byte 100 / 4 = 25 of row 7, so only the mask changes: x = 102 gives
    // mask 4, sent as the word 0402h. The colour 1C3h is wider than a byte and must arrive as C3h.
    const uint16_t mask = static_cast<uint16_t>(1u << (x & 3));
    EXPECT_EQ(
        rig.record([&] { plot_pixel(draw_page[7], x, 0x1C3); }),
        (Events{out16(0x3C4, static_cast<uint16_t>(0x02 | mask << 8)), write8(7 * 80 + 25, 0xC3)}))
        << x;
  }
}

TEST_F(GfxTest, PlotPixelReadsFirstWithReadBeforeWrite) {
  read_before_write = 1;
  // The extra read falls between the mask write and the pixel write, at the same address: x = 6 in
  // row 0 is byte 6 / 4 = 1.
  const Events events = rig.record([] { plot_pixel(draw_page[0], 6, 9); });
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, BusEvent::MemRead8);
  EXPECT_EQ(events[1].addr, pc::FarPtr(0xA000, 1));
  EXPECT_EQ(events[2], write8(1, 9));
}

TEST_F(GfxTest, ReadPixelReturnsWhatPlotPixelWrote) {
  // All four pixels are written before any is read. They share byte 5 * 80 + 10 = 410, so a wrong
  // plane select would return a neighbour's colour, 240 to 243.
  for (int16_t x = 40; x < 44; ++x) plot_pixel(draw_page[5], x, static_cast<uint16_t>(200 + x));
  for (int16_t x = 40; x < 44; ++x) {
    uint16_t got = 0;
    const Events events = rig.record([&] { got = read_pixel(draw_page[5], x); });
    EXPECT_EQ(got, 200 + x);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], out16(0x3CE, static_cast<uint16_t>(0x04 | (x & 3) << 8)));
    EXPECT_EQ(events[1].kind, BusEvent::MemRead8);
    EXPECT_EQ(events[1].addr, pc::FarPtr(0xA000, 5 * 80 + 10));
  }
  // Each plane holds its own pixel: nothing spilled into the neighbours.
  EXPECT_EQ(rig.pixel(39, 5), 0);
  EXPECT_EQ(rig.pixel(44, 5), 0);
}

TEST_F(GfxTest, ReadPixelIgnoresReadBeforeWrite) {
  read_before_write = 1;
  // Two events are the plane select and the one read; the flag must not add a second read.
  EXPECT_EQ(rig.record([] { read_pixel(0, 0); }).size(), 2u);
}

struct ClipCase {
  int16_t x, y;
  bool drawn;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << "put_pixel(" << c.x << ", " << c.y << ")";
}

class PutPixelClip : public GfxTest, public ::testing::WithParamInterface<ClipCase> {};

// Clip rectangle (10, 20)-(100, 150): every bound inclusive.
TEST_P(PutPixelClip, DrawsOnTheBoundsAndNotOneBeyond) {
  const ClipCase c = GetParam();
  clip_x1 = 10, clip_y1 = 20, clip_x2 = 100, clip_y2 = 150;
  const Events events = rig.record([&] { put_pixel(c.x, c.y, 44); });
  if (c.drawn) {
    EXPECT_EQ(rig.pixel(c.x, c.y), 44);
    // The mask word and the pixel byte, with no read before the write.
    EXPECT_EQ(events.size(), 2u);
  } else {
    // A clipped pixel must not even touch the plane mask.
    EXPECT_TRUE(events.empty());
  }
}

// Each bound is tried on its value and one beyond, with the other coordinate inside. At x = -32768
// a 16-bit x - 10 would wrap to 32758 and look inside.
INSTANTIATE_TEST_SUITE_P(Bounds, PutPixelClip,
                         ::testing::Values(ClipCase{10, 80, true}, ClipCase{9, 80, false},
                                           ClipCase{100, 80, true}, ClipCase{101, 80, false},
                                           ClipCase{50, 20, true}, ClipCase{50, 19, false},
                                           ClipCase{50, 150, true}, ClipCase{50, 151, false},
                                           ClipCase{10, 20, true}, ClipCase{100, 150, true},
                                           ClipCase{-32768, 80, false},
                                           ClipCase{50, 32767, false}));

TEST_F(GfxTest, PutPixelDrawsOnTheWorkPage) {
  draw_page = page_table[2];
  put_pixel(319, 199, 12);
  EXPECT_EQ(rig.pixel(2, 319, 199), 12);
  // Page 0 must stay empty at the same coordinates, which shows that the write followed draw_page.
  EXPECT_EQ(rig.pixel(0, 319, 199), 0);
}

}  // namespace
}  // namespace gfx_test
