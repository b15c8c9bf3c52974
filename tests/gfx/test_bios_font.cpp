// use_bios_font: font_ptr follows interrupt vector 43h wherever it points,
// with no port traffic, and draw_text then draws that font's characters.
#include <gtest/gtest.h>

#include "fixture.h"

using namespace gfx_test;

namespace {

class BiosFontTest : public GfxTest {
 protected:
  // The pixels draw_text("A") at (8, 16) must set: the glyph's bits.
  PixelSet glyph_pixels(FarPtr font, char code) {
    PixelSet set;
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = pc::peek8(font + (8 * static_cast<uint8_t>(code) + row));
      for (int col = 0; col < 8; ++col) {
        if ((bits >> (7 - col)) & 1) set.insert({8 + col, 16 + row});
      }
    }
    return set;
  }
};

TEST_F(BiosFontTest, FollowsVector43hWithoutPortTrafficAndDrawsItsCharacters) {
  // A font of one's own in RAM, every glyph a different pattern.
  const FarPtr ram_font = pc::heap_alloc(256 * 8);
  ASSERT_FALSE(ram_font.seg == 0 && ram_font.off == 0);
  for (int i = 0; i < 256 * 8; ++i) pc::poke8(ram_font + i, static_cast<uint8_t>(i * 37 + 11));
  const FarPtr rom_font(pc::peek16(0, 0x010E), pc::peek16(0, 0x010C));
  struct Case {
    const char* name;
    FarPtr vector;
  };
  for (const Case& c : {Case{"the BIOS's own vector", rom_font}, Case{"a RAM font", ram_font}}) {
    pc::poke16(0, 0x010C, c.vector.off);
    pc::poke16(0, 0x010E, c.vector.seg);
    font_ptr = FarPtr{};
    const Events traffic = rig.record([] { use_bios_font(); });
    EXPECT_EQ(font_ptr, c.vector) << c.name;
    EXPECT_TRUE(
        only(traffic, [](const pc::BusEvent& e) { return e.kind <= pc::BusEvent::PortOut16; })
            .empty())
        << c.name;

    set_write_planes(15);  // draw_text leaves one plane enabled
    fast_fill(video_seg, draw_page[0], page_bytes, 0);
    draw_text(8, 16, "A", 9, 0);
    const PixelSet expected = glyph_pixels(c.vector, 'A');
    EXPECT_FALSE(expected.empty()) << c.name;
    EXPECT_EQ(rig.pixels_of(9), expected) << c.name;
  }
}

}  // namespace
