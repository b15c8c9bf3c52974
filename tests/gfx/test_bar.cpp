// Bars and rectangles: corner order and clipping, the column-then-rows
// traffic of bar_raw, the read-before-write variant, clipped outlines.
#include "fixture.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

TEST_F(GfxTest, BarTakesCornersInAnyOrder) {
  bar(30, 40, 10, 20, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 63, 63), rect_pixels(10, 20, 30, 40));
  bar(10, 40, 30, 20, 8);
  EXPECT_EQ(rig.pixels_of(8, 0, 0, 63, 63), rect_pixels(10, 20, 30, 40));
}

TEST_F(GfxTest, BarIsCutAtEachClipBound) {
  clip_x1 = 10, clip_y1 = 20, clip_x2 = 50, clip_y2 = 60;
  bar(-5, -5, 100, 100, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 110, 110), rect_pixels(10, 20, 50, 60));
  bar(0, 0, 319, 199, 0);
  bar(45, 55, 55, 65, 9);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 110, 110), rect_pixels(45, 55, 50, 60));
}

TEST_F(GfxTest, BarWhollyOutsideWritesNothing) {
  clip_x1 = 10, clip_y1 = 20, clip_x2 = 50, clip_y2 = 60;
  EXPECT_TRUE(rig.record([] { bar(0, 0, 9, 100, 9); }).empty());
  EXPECT_TRUE(rig.record([] { bar(51, 0, 90, 100, 9); }).empty());
  EXPECT_TRUE(rig.record([] { bar(0, 0, 100, 19, 9); }).empty());
  EXPECT_TRUE(rig.record([] { bar(0, 61, 100, 90, 9); }).empty());
}

TEST_F(GfxTest, BarWithinOneByteWritesOneColumnUnderTheCombinedMask) {
  EXPECT_EQ(
      rig.record([] { bar(5, 2, 6, 4, 3); }),
      (Events{out8(0x3C4, 2), out8(0x3C5, 0x06), write8(161, 3), write8(241, 3), write8(321, 3)}));
}

TEST_F(GfxTest, BarRawWritesLeftColumnRightColumnThenTheMiddleRows) {
  // Bytes 0 (mask 3Ch) and 4 (mask 87h), middle 1 to 3: a byte and a word.
  EXPECT_EQ(rig.record([] { bar_raw(0, 2, 80, 18, 2, 4); }),
            (Events{out8(0x3C4, 2), out8(0x3C5, 0x3C), write8(0, 4), write8(80, 4),
                    out8(0x3C5, 0x87), write8(4, 4), write8(84, 4), out8(0x3C5, 0x0F), write8(1, 4),
                    write16(2, 0x0404), write8(81, 4), write16(82, 0x0404)}));
  // Adjacent edge bytes: no middle stores after the 0Fh.
  EXPECT_EQ(rig.record([] { bar_raw(0, 3, 80, 4, 1, 4); }),
            (Events{out8(0x3C4, 2), out8(0x3C5, 0x78), write8(0, 4), out8(0x3C5, 0xE1),
                    write8(1, 4), out8(0x3C5, 0x0F)}));
}

TEST_F(GfxTest, BarRawWithNoRowsOrReversedEndsWritesNothing) {
  EXPECT_TRUE(rig.record([] { bar_raw(0, 2, 80, 18, 0, 4); }).empty());
  EXPECT_TRUE(rig.record([] { bar_raw(0, 19, 80, 18, 5, 4); }).empty());
}

TEST_F(GfxTest, BarRawReadBeforeWriteReadsEachByteAndStoresBytes) {
  read_before_write = 1;
  const Events events = rig.record([] { bar_raw(0, 2, 80, 18, 2, 4); });
  const Events mem = only(events, [](const BusEvent& e) { return is_read(e) || is_write(e); });
  const uint16_t order[] = {0, 80, 4, 84, 1, 2, 3, 81, 82, 83};
  ASSERT_EQ(mem.size(), 20u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(mem[2 * i].kind, BusEvent::MemRead8) << i;
    EXPECT_EQ(mem[2 * i].addr.off, order[i]) << i;
    EXPECT_EQ(mem[2 * i + 1], write8(order[i], 4)) << i;
  }
  EXPECT_EQ(rig.pixels_of(4, 0, 0, 40, 5), rect_pixels(2, 0, 18, 1));
}

// Every width from one pixel to several bytes at every start plane.
TEST_F(GfxTest, BarSetsExactlyItsPixels) {
  for (int16_t x1 = 0; x1 < 8; ++x1) {
    for (int16_t x2 = x1; x2 < 21; ++x2) {
      bar(x1, 1, x2, 3, 0x77);
      ASSERT_EQ(rig.pixels_of(0x77, 0, 0, 24, 4), rect_pixels(x1, 1, x2, 3)) << x1 << ".." << x2;
      bar(0, 0, 24, 4, 0);
    }
  }
}

TEST_F(GfxTest, RectangleClipsEachEdgeByItself) {
  clip_x1 = 10, clip_y1 = 20, clip_x2 = 50, clip_y2 = 60;
  rectangle(0, 30, 40, 100, 9);
  // Top edge cut at x = 10; the bottom edge and the left edge are outside;
  // the right edge cut at y = 60.
  PixelSet expected = rect_pixels(10, 30, 40, 30);
  for (const Pixel& p : rect_pixels(40, 30, 40, 60)) expected.insert(p);
  EXPECT_EQ(rig.pixels_of(9, 0, 0, 110, 110), expected);
}

TEST_F(GfxTest, RectangleDrawsEdgesTopBottomLeftRight) {
  const Events stores = only(rig.record([] { rectangle(0, 0, 3, 2, 1); }), is_write);
  // Top (byte 0), bottom (byte 160), left column (0, 80, 160), right column.
  ASSERT_EQ(stores.size(), 8u);
  EXPECT_EQ(stores[0].addr.off, 0);
  EXPECT_EQ(stores[1].addr.off, 160);
  EXPECT_EQ(stores[3].addr.off, 80);
  EXPECT_EQ(stores[7].addr.off, 160);
}

}  // namespace
}  // namespace gfx_test
