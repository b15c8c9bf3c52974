// Image capture from the adapter's planes and blits back onto them.
#include "fixture.h"
#include "trace_screen.h"

namespace gfx_test {
namespace {

// A 7 x 5 test pattern drawn from (x0, y0) with put_pixel.
void draw_pattern(int x0, int y0) {
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      put_pixel(static_cast<int16_t>(x0 + x), static_cast<int16_t>(y0 + y),
                static_cast<uint16_t>(1 + x + 10 * y));
    }
  }
}

TEST_F(GfxTest, CaptureHoldsTheRectangleRowByRow) {
  draw_pattern(3, 20);  // x = 3: the first column is plane 3
  const pc::FarPtr buf = wxl_test::make_buffer(std::vector<uint8_t>(9 * 5, 0xEE));
  get_image(draw_page[20], 3, row_bytes, 7, 5, buf.seg, buf.off, 9);
  const std::vector<uint8_t> got = wxl_test::read_buffer(buf, 9 * 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(got[y * 9 + x], x < 7 ? 1 + x + 10 * y : 0xEE) << x << "," << y;
    }
  }
}

TEST_F(GfxTest, CaptureThenBlitLeavesTheScreenAndTransposeTwiceRestores) {
  draw_pattern(10, 30);
  const pc::FarPtr a = wxl_test::make_buffer(std::vector<uint8_t>(35, 0));
  const pc::FarPtr b = wxl_test::make_buffer(std::vector<uint8_t>(35, 0));
  get_image(draw_page[30], 10, row_bytes, 7, 5, a.seg, a.off, 7);
  put_image(a.seg, a.off, 7, 7, 5, draw_page[30], 10, row_bytes, 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(rig.pixel(10 + x, 30 + y), 1 + x + 10 * y);
  }
  // Code 6 draws the transpose (5 x 7); capture it and transpose again.
  put_image(a.seg, a.off, 7, 7, 5, draw_page[50], 41, row_bytes, 6);
  get_image(draw_page[50], 41, row_bytes, 5, 7, b.seg, b.off, 5);
  put_image(b.seg, b.off, 5, 5, 7, draw_page[70], 2, row_bytes, 6);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(rig.pixel(2 + x, 70 + y), 1 + x + 10 * y);
  }
}

TEST_F(GfxTest, CaptureLeavesReadMapOnThePlaneAfterItsLastColumn) {
  const pc::FarPtr buf = wxl_test::make_buffer(std::vector<uint8_t>(8, 0));
  get_image(0, 1, row_bytes, 6, 1, buf.seg, buf.off, 6);  // columns 1..6
  rig.machine.port_out8(0x3CE, 4);
  EXPECT_EQ(rig.machine.port_in(0x3CF) & 3, 3);
}

}  // namespace
}  // namespace gfx_test
