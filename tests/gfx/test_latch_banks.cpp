// Latch colour operations on the adapter: colour banks through the sprite
// blits, the merge rules of the Bit Mask and Data Rotate, the scratch byte.
#include "fixture.h"
#include "trace_screen.h"

namespace gfx_test {
namespace {

class LatchTest : public GfxTest {
 protected:
  // Data Rotate and Bit Mask as the adapter holds them.
  std::pair<uint8_t, uint8_t> rotate_and_mask() {
    rig.machine.port_out8(0x3CE, 3);
    const uint8_t rot = rig.machine.port_in(0x3CF);
    rig.machine.port_out8(0x3CE, 8);
    return {rot, rig.machine.port_in(0x3CF)};
  }
};

TEST_F(LatchTest, BankBitsComeFromTheLatchesThroughPutSprite) {
  const pc::FarPtr img = wxl_test::make_buffer({5, 0xF7, 0, 0x0C});
  fast_fill(0xA000, 0, 16000, 0x3333);
  set_latch_mask(0x0F, 0x20);
  draw_image(0, 10, img, 4, 1, 0);
  set_latch_mask(0xFF, 0);
  EXPECT_EQ(rig.pixel(0, 10), 0x25);
  EXPECT_EQ(rig.pixel(1, 10), 0x27);  // F7h loses its high bits to the bank
  EXPECT_EQ(rig.pixel(2, 10), 0x33);  // 0 skipped before any write
  EXPECT_EQ(rig.pixel(3, 10), 0x2C);
  // Back to plain writes.
  draw_image(0, 11, img, 4, 1, 16);
  EXPECT_EQ(rig.pixel(1, 11), 0xF7);
  EXPECT_EQ(rig.pixel(2, 11), 0x00);
}

TEST_F(LatchTest, SixBanksThroughTheZoomedSprite) {
  const pc::FarPtr img = wxl_test::make_buffer({1, 0, 15, 7});
  for (int bank = 0; bank < 6; ++bank) {
    set_latch_mask(0x0F, static_cast<uint16_t>(bank * 16));
    zoom_image(static_cast<int16_t>(bank * 10), 20, img, 2, 2, 64, 64, 0);
  }
  set_latch_mask(0xFF, 0);
  for (int bank = 0; bank < 6; ++bank) {
    const int x = bank * 10;
    EXPECT_EQ(rig.pixel(x + 1, 21), bank * 16 + 1) << bank;
    EXPECT_EQ(rig.pixel(x + 2, 20), 0) << bank;  // transparent, untouched
    EXPECT_EQ(rig.pixel(x + 1, 23), bank * 16 + 15) << bank;
    EXPECT_EQ(rig.pixel(x + 3, 23), bank * 16 + 7) << bank;
  }
}

TEST_F(LatchTest, MaskAndLogicMergeEveryWrite) {
  const pc::FarPtr zero = wxl_test::make_buffer({0, 0x5A});
  set_latch_mask(0x0F, 0x50);
  put_image(zero.seg, zero.off, 2, 2, 1, draw_page[30], 0, row_bytes, 0);
  EXPECT_EQ(rig.pixel(0, 30), 0x50);  // opaque 0 still gets the bank
  EXPECT_EQ(rig.pixel(1, 30), 0x5A);
  set_latch_mask(0x00, 0x99);
  put_image(zero.seg, zero.off, 2, 2, 1, draw_page[31], 0, row_bytes, 0);
  EXPECT_EQ(rig.pixel(0, 31), 0x99);
  EXPECT_EQ(rig.pixel(1, 31), 0x99);
  set_latch_mask(0xFF, 0x99);
  put_image(zero.seg, zero.off, 2, 2, 1, draw_page[32], 0, row_bytes, 0);
  EXPECT_EQ(rig.pixel(1, 32), 0x5A);
  set_latch_logic(0x18, 0, 0xFF);  // XOR with FFh: inverted
  put_image(zero.seg, zero.off, 2, 2, 1, draw_page[33], 0, row_bytes, 0);
  set_latch_logic(0, 0, 0);
  EXPECT_EQ(rig.pixel(0, 33), 0xFF);
  EXPECT_EQ(rig.pixel(1, 33), 0xA5);
}

TEST_F(LatchTest, LoadKeepsRotateAndMaskAndFillsTheScratchByte) {
  rig.machine.port_out8(0x3CE, 3);
  rig.machine.port_out8(0x3CF, 0x10);
  rig.machine.port_out8(0x3CE, 8);
  rig.machine.port_out8(0x3CF, 0x3C);
  load_latches(0x6B);
  EXPECT_EQ(rotate_and_mask(), (std::pair<uint8_t, uint8_t>{0x10, 0x3C}));
  EXPECT_EQ(rig.machine.vga.latches(), 0x6B6B6B6Bu);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(rig.plane_byte(p, 0xFFFF), 0x6B);
  rig.machine.port_out8(0x3C4, 2);
  EXPECT_EQ(rig.machine.port_in(0x3C5) & 0x0F, 0x0F);
  set_latch_logic(0, 0, 0);
  set_latch_mask(0xFF, 0);
}

}  // namespace
}  // namespace gfx_test
