// Glyph bitmaps and strings: set bits in the colour, one plane per pixel
// column, the shadow drawn first.
#include <gtest/gtest.h>

#include <functional>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "trace_screen.h"

using namespace wxl_test;

namespace {

// Fixture that points font_ptr at a generated font, so the expected pixels can be read from the
// same bytes the drawing code uses. Each test records one or more drawing calls with run, then
// checks the resulting picture, the raw bus events in trace_, or both.
class GlyphTest : public TraceScreenTest {
 protected:
  void SetUp() override {
    TraceScreenTest::SetUp();
    // A font of varied bit patterns, every glyph with set and clear bits.
    std::vector<uint8_t> font(256 * 8);
    for (int i = 0; i < 256 * 8; ++i) font[i] = static_cast<uint8_t>((i * 151 + 7) ^ (i >> 3));
    // Row 0 becomes 81h in every glyph, so whatever the formula above gives, columns 0 and 7 are
    // set and columns 1 to 6 are clear. The colour sequence check for text needs every character
    // to write something.
    for (int c = 0; c < 256; ++c) font[8 * c] = 0x81;
    font_ptr = make_buffer(font);
  }

  // Bit 7 is the leftmost column: for row 0 (81h), col 0 shifts by 7 and gives 1, col 1 shifts by
  // 6 and gives 0.
  static bool font_bit(int code, int row, int col) {
    return (pc::peek8(font_ptr + (8 * code + row)) >> (7 - col)) & 1;
  }
};

TEST_F(GlyphTest, LeftmostBitDrawsOneColumn) {
  const pc::FarPtr bitmap = make_buffer(std::vector<uint8_t>(8, 0x80));
  const TraceScreen s = run([&] { put_glyphs(bitmap, 1, 8, draw_page[3], 13, 80, 0x1C7); });
  for (int y = 2; y < 12; ++y) {
    for (int x = 12; x < 22; ++x) {
      const bool on = x == 13 && y >= 3 && y < 11;
      EXPECT_EQ(s.at(x, y), on ? 0xC7 : kUnwritten) << x << "," << y;
    }
  }
  // Map Mask index once, then one data write per pixel column.
  EXPECT_EQ(s.map_mask_writes, 9);
  EXPECT_EQ(trace_.events.front(), (pc::BusEvent{pc::BusEvent::PortOut8, 0x3C4, {}, 2}));
}

TEST_F(GlyphTest, MapMaskEndsOnThePlaneItStartedIn) {
  const pc::FarPtr bitmap = make_buffer({0xFF, 0x01});
  // Two bytes make 16 columns, x = 6 to 21. The mask moves on once per column, and 16 is a
  // multiple of 4, so it returns to its starting plane. FFh gives 8 writes and 01h gives one.
  const TraceScreen s = run([&] { put_glyphs(bitmap, 2, 1, 0, 6, 80, 1); });
  EXPECT_EQ(s.map_mask & 0x0F, 0x04);  // x = 6: plane 2
  EXPECT_EQ(s.memory_writes, 9);
  EXPECT_EQ(s.at(6, 0), 1);
  EXPECT_EQ(s.at(21, 0), 1);
  EXPECT_EQ(s.at(20, 0), kUnwritten);
}

TEST_F(GlyphTest, CountsOutsideTheirRangeDrawNothing) {
  const pc::FarPtr bitmap = make_buffer(std::vector<uint8_t>(127 * 127, 0x01));
  struct Case {
    uint16_t bpr, rows, fx, fy;
    bool draws;
  };
  const Case cases[] = {
      {0, 8, 1, 1, false},
      {1, 0, 1, 1, false},
      {128, 1, 1, 1, false},
      {1, 65535, 1, 1, false},
      {1, 8, 0, 1, false},
      {1, 8, 1, 0, false},
      {127, 127, 1, 1, true},  // 1016 x 127 pixels
      {1, 8, 64, 64, true},    // 512 x 512 = 4 x 65536 exactly
      {1, 8, 64, 65, false},   // one row more than display memory holds
      {127, 127, 65535, 65535, false},
  };
  for (const Case& c : cases) {
    run([&] { zoom_glyphs(bitmap, c.bpr, c.rows, 0, 0, 80, 1, c.fx, c.fy); });
    // An empty trace means a rejected call makes no port writes either, not just no pixels.
    EXPECT_EQ(!trace_.events.empty(), c.draws)
        << c.bpr << "x" << c.rows << " by " << c.fx << "," << c.fy;
  }
}

TEST_F(GlyphTest, ZoomByOneIsThePlainGlyph) {
  const pc::FarPtr glyph = font_ptr + 8 * 'R';
  const TraceScreen plain = run([&] { put_glyphs(glyph, 1, 8, draw_page[5], 3, 80, 9); });
  const auto plain_events = trace_.events;
  // The whole event sequence is compared, so factors of 1 must give the same port writes and
  // memory writes in the same order, not only the same picture.
  const TraceScreen zoomed = run([&] { zoom_glyphs(glyph, 1, 8, draw_page[5], 3, 80, 9, 1, 1); });
  EXPECT_EQ(trace_.events, plain_events);
}

TEST_F(GlyphTest, ZoomSixCoversFortyEightSquare) {
  const int code = 'G';
  const TraceScreen s = run([&] { zoom_glyphs(font_ptr + 8 * code, 1, 8, 0, 2, 80, 7, 6, 6); });
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 52; ++x) {
      const int u = x - 2;
      // Column 18 of the zoomed glyph (x = 20) comes from font column 18 / 6 = 3.
      const bool on = u >= 0 && u < 48 && y < 48 && font_bit(code, y / 6, u / 6);
      EXPECT_EQ(s.at(x, y), on ? 7 : kUnwritten) << x << "," << y;
    }
  }
}

TEST_F(GlyphTest, ZoomWithDifferentFactorsStretchesEachAxis) {
  const pc::FarPtr bitmap = make_buffer({0xA0, 0x40});  // 2 rows
  const TraceScreen s = run([&] { zoom_glyphs(bitmap, 1, 2, 0, 0, 80, 3, 2, 3); });
  // Row 0 bits 0 and 2, row 1 bit 1; each 2 wide, 3 high.
  for (int y = 0; y < 6; ++y) {
    // Running to x = 7 also covers bit 3, which is clear in both rows, so a stretch that is too
    // wide shows up.
    for (int x = 0; x < 8; ++x) {
      const int bit = x / 2, row = y / 3;
      const bool on = row == 0 ? (bit == 0 || bit == 2) : bit == 1;
      EXPECT_EQ(s.at(x, y), on ? 3 : kUnwritten) << x << "," << y;
    }
  }
}

TEST_F(GlyphTest, TextDrawsEachShadowBeforeItsGlyph) {
  const char* text = "Hi!";
  const TraceScreen s = run([&] { draw_text(50, 0, text, 224, 128); });
  // Every character: a shadow glyph (128) at (x + 1, 1), then the glyph (224).
  std::vector<uint16_t> colours;
  for (const auto& e : trace_.events) {
    // Runs of one colour collapse to a single entry, leaving one entry per glyph pass. Port writes
    // are skipped because their values are not colours.
    if (e.kind == pc::BusEvent::MemWrite8 && (colours.empty() || colours.back() != e.value)) {
      colours.push_back(e.value);
    }
  }
  EXPECT_EQ(colours, (std::vector<uint16_t>{128, 224, 128, 224, 128, 224}));
  for (int i = 0; i < 3; ++i) {
    const int code = static_cast<uint8_t>(text[i]);
    for (int y = 0; y < 9; ++y) {
      for (int c = 0; c < 9; ++c) {
        const bool fg = c < 8 && y < 8 && font_bit(code, y, c);
        const bool sh = c > 0 && y > 0 && font_bit(code, y - 1, c - 1);
        const int x = 50 + 8 * i + c;
        // The next character may cover column 8 of this one.
        if (c == 8 && i < 2) continue;
        // The glyph wins where both overlap because it is drawn later. Pixels with -1 are not
        // checked, since column 0 may hold the shadow of the previous character.
        const int want = fg ? 224 : sh ? 128 : -1;
        if (want >= 0) {
          EXPECT_EQ(s.at(x, y), want) << i << ":" << c << "," << y;
        }
      }
    }
  }
}

TEST_F(GlyphTest, TextWithoutShadowOrCharactersDrawsLess) {
  run([&] { draw_text(0, 0, "", 15, 8); });
  EXPECT_TRUE(trace_.events.empty());
  const TraceScreen s = run([&] { draw_text(0, 0, "A", 15, 0); });
  for (const auto& e : trace_.events) {
    if (e.kind == pc::BusEvent::MemWrite8) {
      EXPECT_EQ(e.value, 15);
    }
  }
  // Without this the loop above would also pass if nothing were drawn.
  EXPECT_GT(s.memory_writes, 0);
  // The shadow test looks at all 16 bits; only the low byte is drawn.
  const TraceScreen high = run([&] { draw_text(0, 0, "A", 15, 0x100); });
  // 100h is not zero, so a shadow is drawn, in colour 0. It has the same set bits as the glyph,
  // which doubles the write count.
  EXPECT_EQ(high.memory_writes, 2 * s.memory_writes);
}

}  // namespace
