// Scan-out: the picture comes from the registers and memory alone, and each
// scan line from the state in force when the beam drew it.
#include <gtest/gtest.h>

#include <vector>

#include "vga_fixture.h"

namespace vga_test {
namespace {

// Programs the adapter through its registers and memory, lets whole frames run, and compares
// pixels of the recorded picture with values worked out from the same inputs. The helpers here
// supply planes and DAC entries whose contents are easy to predict; last() gives the newest
// recorded frame. Register writes made after run_frames() come just after a retrace has begun, so
// a new Start Address needs two frames to show, which is why the tests mostly run two. The
// mid-frame tests place an access on a chosen scan line with access_at() and expect only later
// lines to change.
class VgaScanout : public RecordingVgaTest {
 protected:
  // Every plane byte gets pattern(offset, plane); DAC entry i gets a colour
  // of its own.
  void fill_pattern() {
    // The DAC loop below gives all 256 entries different colours: red holds the low six bits of
    // the index and green the top two. A wrong pixel value therefore shows up as a wrong colour.
    fill_planes(pattern);
    for (uint32_t i = 0; i < 256; ++i) {
      set_dac(static_cast<uint8_t>(i), static_cast<uint8_t>(i & 63), static_cast<uint8_t>(i >> 6),
              9);
    }
  }
  // The factor 7 is odd, so one plane's bytes all differ within a 256-byte page. The other terms
  // shift the sequence from page to page and from plane to plane, so a wrong offset or plane is
  // likely to show.
  static uint8_t pattern(uint32_t o, uint32_t p) {
    return static_cast<uint8_t>((o * 7 + (o >> 8) * 3 + p * 61) & 0xFF);
  }
  // Must match the DAC values set in fill_pattern(). Six bits widen to eight by repeating the top
  // two bits at the bottom: 63 gives 255, and the blue level 9 gives 36.
  static uint32_t colour(uint32_t i) {
    const uint32_t r = i & 63, g = i >> 6, b = 9;
    auto w = [](uint32_t v) { return (v << 2) | (v >> 4); };
    return (w(r) << 16) | (w(g) << 8) | w(b);
  }
  // Fills the first `bytes` offsets of all planes with `value`.
  static void fill_all(uint8_t value, uint32_t bytes = 0x10000) {
    // These are CPU writes, so they reach all planes only while the adapter is set up for that;
    // the tests call set_unchained() first.
    for (uint32_t o = 0; o < bytes; ++o) pc::poke8(0xA000, static_cast<uint16_t>(o), value);
  }
  // Needs at least one recorded frame, as back() on an empty list is undefined. Fetch it again
  // after running more frames.
  const FrameRecorder::Shot& last() const { return recorder.shots.back(); }
};

TEST_F(VgaScanout, Mode13hShowsEachChainedByteAsOnePixelOnTwoLines) {
  set_mode(0x13);
  set_dac(1, 63, 0, 0);
  set_dac(0, 0, 0, 0);
  pc::poke8(0xA000, 0, 1);
  pc::poke8(0xA000, 321, 1);        // (1, 1)
  pc::poke8(0xA000, 64000 - 1, 1);  // (319, 199)
  run_frames(2);
  const auto& s = last();
  ASSERT_EQ(s.frame.width, 320);
  ASSERT_EQ(s.frame.lines, 400);
  EXPECT_EQ(s.at(0, 0), 0xFF0000u);
  EXPECT_EQ(s.at(0, 1), 0xFF0000u);
  EXPECT_EQ(s.at(1, 0), 0x000000u);
  EXPECT_EQ(s.at(1, 2), 0xFF0000u);
  EXPECT_EQ(s.at(1, 3), 0xFF0000u);
  EXPECT_EQ(s.at(2, 2), 0x000000u);
  EXPECT_EQ(s.at(319, 398), 0xFF0000u);
  EXPECT_EQ(s.at(319, 399), 0xFF0000u);
  EXPECT_EQ(s.at(318, 399), 0x000000u);
}

TEST_F(VgaScanout, UnchainedRowsFollowStartOffsetPanningAndScanLineRepeat) {
  struct Case {
    uint16_t start;
    uint8_t offset;    // CRTC 13h
    uint8_t pan;       // attribute 13h, two units a pixel
    uint8_t max_scan;  // CRTC 09h bits 0-4
    bool doubling;
  };
  const Case cases[] = {
      {0, 40, 0, 1, false}, {16000, 40, 0, 1, false}, {801, 40, 4, 1, false},
      {0, 60, 2, 1, false}, {65500, 40, 6, 1, false}, {100, 40, 0, 3, false},
      {0, 40, 0, 0, true},  {0, 37, 0, 7, false},
  };
  set_unchained();
  fill_pattern();
  for (const Case& c : cases) {
    crtc(0x0C, static_cast<uint8_t>(c.start >> 8));
    crtc(0x0D, static_cast<uint8_t>(c.start));
    crtc(0x13, c.offset);
    attr(0x33, c.pan);  // index 13h with the palette source set
    crtc(0x09, static_cast<uint8_t>(0x40 | (c.doubling ? 0x80 : 0) | c.max_scan));
    run_frames(2);
    const auto& s = last();
    ASSERT_EQ(s.frame.width, 320);
    ASSERT_EQ(s.frame.lines, 400);
    // Doubling draws each scan of a row twice, so it multiplies with the row height: max scan 0
    // with doubling gives 2, max scan 7 without gives 8. Every repeat in the table divides 400, so
    // the frame should report that value itself.
    const uint32_t repeat = (c.max_scan + 1u) * (c.doubling ? 2u : 1u);
    EXPECT_EQ(s.frame.row_repeat, 400 % repeat == 0 ? repeat : 1u) << c.start;
    for (uint32_t line : {0u, 1u, 2u, 7u, 8u, 9u, 133u, 399u}) {
      const uint32_t row = line / repeat;
      for (uint32_t x : {0u, 1u, 2u, 3u, 4u, 5u, 157u, 318u, 319u}) {
        const uint32_t px = x + c.pan / 2u;
        const uint32_t off = (c.start + row * c.offset * 2u + px / 4u) & 0xFFFFu;
        ASSERT_EQ(s.at(x, line), colour(pattern(off, px & 3u)))
            << "start " << c.start << " offset " << int{c.offset} << " pan " << int{c.pan}
            << " line " << line << " x " << x;
      }
    }
  }
}

TEST_F(VgaScanout, ScreenOffAndPaletteSourceClearShowBlack) {
  set_unchained();
  set_dac(0x44, 63, 63, 63);
  fill_all(0x44, 16000);
  run_frames(2);
  EXPECT_EQ(last().at(100, 100), 0xFFFFFFu);
  // Bit 5 of sequencer register 1 turns the screen off; the memory and the DAC stay as they were,
  // so clearing it brings the picture back.
  seq(0x01, 0x21);
  run_frames(2);
  EXPECT_EQ(last().at(100, 100), 0u);
  seq(0x01, 0x01);
  // Reading 3DAh resets the attribute flip-flop, so the next write to 3C0h is taken as an index.
  // Without it, the 0 could land as data.
  pc::in8(0x3DA);
  pc::out8(0x3C0, 0x00);  // palette source clear
  run_frames(2);
  EXPECT_EQ(last().at(100, 100), 0u);
  pc::out8(0x3C0, 0x20);  // second write is data for index 0; the flip-flop
  // With the flip-flop back at index, the next 20h selects register 0 with the palette source bit
  // set, and the display returns.
  pc::in8(0x3DA);
  pc::out8(0x3C0, 0x20);
  run_frames(2);
  EXPECT_EQ(last().at(100, 100), 0xFFFFFFu);
}

TEST_F(VgaScanout, StartAddressIsTakenOnlyAtTheStartOfRetrace) {
  set_unchained();
  set_dac(1, 63, 0, 0);
  set_dac(2, 0, 63, 0);
  fill_all(1, 16000);
  for (uint32_t o = 16000; o < 32000; ++o) pc::poke8(0xA000, static_cast<uint16_t>(o), 2);
  run_frames(1);
  // Mid-frame: the frame being drawn keeps page 0, the next shows page 1.
  access_at(next_frame_time(200));
  crtc(0x0C, 16000 >> 8);
  crtc(0x0D, 16000 & 0xFF);
  run_frames(1);
  EXPECT_EQ(last().at(0, 399), 0xFF0000u);
  // The retrace that delivers the old page's frame also latches the new address, so shown_start()
  // already gives 16000 although no pixel of that page has been drawn.
  EXPECT_EQ(vga().shown_start(), 16000u);
  run_frames(1);
  EXPECT_EQ(last().at(0, 0), 0x00FF00u);
  EXPECT_EQ(last().at(319, 399), 0x00FF00u);
  // Written just after a retrace began: seen only a frame later.
  crtc(0x0C, 0);
  crtc(0x0D, 0);
  run_frames(1);
  EXPECT_EQ(last().at(0, 0), 0x00FF00u);
  run_frames(1);
  EXPECT_EQ(last().at(0, 0), 0xFF0000u);
}

TEST_F(VgaScanout, MidFrameDacWriteChangesOnlyTheLinesBelowTheBeam) {
  set_unchained();
  set_dac(7, 0, 0, 63);
  fill_all(7, 16000);
  run_frames(1);
  access_at(next_frame_time(150, 100));
  pc::out8(0x3C8, 7);
  pc::out8(0x3C9, 63);
  pc::out8(0x3C9, 63);
  pc::out8(0x3C9, 0);
  const uint32_t beam = vga().beam_line();
  ASSERT_EQ(beam, 150u);
  run_frames(1);
  for (uint32_t line = 0; line < 400; ++line) {
    ASSERT_EQ(last().at(10, line), line <= beam ? 0x0000FFu : 0xFFFF00u) << line;
  }
  run_frames(1);
  EXPECT_EQ(last().at(10, 0), 0xFFFF00u);
}

TEST_F(VgaScanout, MidFrameMemoryWriteShowsBelowTheBeamAndAFrameLaterAbove) {
  set_unchained();
  set_dac(7, 0, 0, 63);
  set_dac(9, 63, 0, 0);
  fill_all(7, 16000);
  run_frames(1);
  access_at(next_frame_time(200));
  for (uint32_t x = 0; x < 80; ++x) {
    pc::poke8(0xA000, static_cast<uint16_t>(50 * 80 + x), 9);   // lines 100-101
    pc::poke8(0xA000, static_cast<uint16_t>(150 * 80 + x), 9);  // lines 300-301
  }
  run_frames(1);
  EXPECT_EQ(last().at(5, 100), 0x0000FFu);
  EXPECT_EQ(last().at(5, 101), 0x0000FFu);
  EXPECT_EQ(last().at(5, 300), 0xFF0000u);
  EXPECT_EQ(last().at(5, 301), 0xFF0000u);
  run_frames(1);
  EXPECT_EQ(last().at(5, 100), 0xFF0000u);
  EXPECT_EQ(last().at(5, 299), 0x0000FFu);
}

TEST_F(VgaScanout, TextModeDrawsCellsFromFontAttributePaletteAndDac) {
  // Power-on leaves mode 03h with the font in plane 2.
  pc::poke8(0xB800, 0, 'A');
  pc::poke8(0xB800, 1, 0x1E);           // yellow on blue
  pc::poke8(0xB800, 2 * 80 + 0, 0xC4);  // horizontal line, a line-graphics code
  pc::poke8(0xB800, 2 * 80 + 1, 0x07);
  // Cell 1999 is 24 * 80 + 79, the last one on the screen; each cell takes a code byte and an
  // attribute byte.
  pc::poke8(0xB800, 2 * 1999, 'x');
  pc::poke8(0xB800, 2 * 1999 + 1, 0x4F);  // white on red
  run_frames(2);
  const auto& s = last();
  ASSERT_EQ(s.frame.width, 720);
  ASSERT_EQ(s.frame.lines, 400);
  // The expected glyphs come from the ROM font, 16 bytes a character, not from plane 2, so the
  // test also checks that the font was loaded properly.
  const uint8_t* font = m.ram() + (uint32_t{pc::kRomSeg} << 4) + pc::kFont8x16Off;
  struct Cell {
    uint32_t col, row;
    uint8_t code;
    uint32_t fg, bg;
  };
  const Cell cells[] = {{0, 0, 'A', 0xFFFF55, 0x0000AA},
                        {0, 1, 0xC4, 0xAAAAAA, 0x000000},
                        {79, 24, 'x', 0xFFFFFF, 0xAA0000},
                        {1, 0, ' ', 0xAAAAAA, 0x000000}};
  for (const Cell& c : cells) {
    for (uint32_t y = 0; y < 16; ++y) {
      const uint8_t bits = font[c.code * 16u + y];
      for (uint32_t d = 0; d < 9; ++d) {
        // Bit 7 is the leftmost dot. The ninth dot is background, except that line-graphics codes
        // such as C4h repeat the eighth dot so that horizontal lines join between cells.
        const bool on = d < 8 ? ((bits >> (7 - d)) & 1) : (c.code == 0xC4 && (bits & 1));
        ASSERT_EQ(s.at(c.col * 9 + d, c.row * 16 + y), on ? c.fg : c.bg)
            << "code " << int{c.code} << " scan " << y << " dot " << d;
      }
    }
  }
  EXPECT_EQ(s.frame.row_repeat, 1);
}

TEST_F(VgaScanout, LineCompareRestartsTheLowerPartAtAddressZero) {
  set_unchained();
  set_dac(1, 63, 0, 0);
  set_dac(2, 0, 63, 0);
  fill_all(1, 16000);
  for (uint32_t o = 16000; o < 32000; ++o) pc::poke8(0xA000, static_cast<uint16_t>(o), 2);
  crtc(0x0C, 16000 >> 8);
  crtc(0x0D, 16000 & 0xFF);
  crtc(0x18, 199);  // split after scan line 199
  // Bit 7 of register 11h write-protects CRTC registers 00h to 07h, so it is cleared for the write
  // to 07h and set again afterwards.
  crtc(0x11, 0x0E);
  crtc(0x07, 0x0F);  // line compare bit 8 clear
  crtc(0x11, 0x8E);
  crtc(0x09, 0x01);  // bit 9 clear, two lines a row
  run_frames(2);
  EXPECT_EQ(last().at(0, 199), 0x00FF00u);
  EXPECT_EQ(last().at(0, 200), 0xFF0000u);
  // The rows still pair up on both sides of this split, yet the frame is expected to report 1 once
  // a split falls inside the picture.
  EXPECT_EQ(last().frame.row_repeat, 1);
}

// Below the split the row scan counter restarts at 0 as the address does:
// Preset Row Scan applies to the part above only. Rows are 80 bytes; the
// upper part starts at 16000, the lower at 0.
TEST_F(VgaScanout, LineCompareSplitRestartsRowScanWithoutThePreset) {
  // row counts from the start of its own part: offset 16000 for the upper part, 0 for the lower.
  struct Shown {
    uint32_t line, row;
    bool lower;
  };
  struct Case {
    uint8_t preset, max_scan;
    bool doubling;
    uint32_t line_compare;
    std::vector<Shown> shown;
  };
  const Case cases[] = {
      {0,
       1,
       false,
       144,
       {{0, 0, false},
        {1, 0, false},
        {2, 1, false},
        {144, 72, false},
        {145, 0, true},
        {146, 0, true},
        {147, 1, true},
        {399, 127, true}}},
      {1,
       1,
       false,
       144,
       {{0, 0, false},
        {1, 1, false},
        {2, 1, false},
        {143, 72, false},
        {144, 72, false},
        {145, 0, true},
        {146, 0, true},
        {147, 1, true},
        {148, 1, true},
        {399, 127, true}}},
      {0,
       0,
       true,
       144,
       {{0, 0, false},
        {1, 0, false},
        {2, 1, false},
        {144, 72, false},
        {145, 0, true},
        {146, 0, true},
        {147, 1, true},
        {399, 127, true}}},
      {1,
       0,
       true,
       144,
       {{0, 1, false},
        {1, 1, false},
        {2, 2, false},
        {144, 73, false},
        {145, 0, true},
        {146, 0, true},
        {147, 1, true},
        {399, 127, true}}},
      {2,
       3,
       false,
       300,
       {{0, 0, false},
        {1, 0, false},
        {2, 1, false},
        {300, 75, false},
        {301, 0, true},
        {304, 0, true},
        {305, 1, true},
        {399, 24, true}}},
  };
  set_unchained();
  fill_pattern();
  crtc(0x0C, 16000 >> 8);
  crtc(0x0D, 16000 & 0xFF);
  for (const Case& c : cases) {
    crtc(0x08, c.preset);
    crtc(0x18, static_cast<uint8_t>(c.line_compare));
    // Line compare is spread over three registers: bits 0-7 in 18h, bit 8 here in bit 4, bit 9 in
    // 09h bit 6. For 300 that is 2Ch, 1 and 0. The other bits of 07h belong to the vertical timing
    // and must be kept.
    crtc(0x07,
         static_cast<uint8_t>((read_crtc(0x07) & ~0x10) | (((c.line_compare >> 8) & 1) << 4)));
    crtc(0x09, static_cast<uint8_t>((c.doubling ? 0x80 : 0) | (((c.line_compare >> 9) & 1) << 6) |
                                    c.max_scan));
    run_frames(2);
    const auto& shot = last();
    ASSERT_EQ(shot.frame.lines, 400);
    for (const Shown& e : c.shown) {
      const uint32_t off = (e.lower ? 0u : 16000u) + e.row * 80u;
      for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(shot.at(x, e.line), colour(pattern(off, x)))
            << "preset " << int{c.preset} << " max scan " << int{c.max_scan} << " doubling "
            << c.doubling << " split " << c.line_compare << ": line " << e.line
            << " should show row " << e.row << (e.lower ? " of the lower part" : "");
      }
    }
  }
}

TEST_F(VgaScanout, SixteenColourGraphicsTakesOneBitOfEachPlanePerPixel) {
  set_unchained();
  attr(0x30, 0x01);  // Mode Control: graphics, 16 colours
  attr(0x25, 0x3F);  // palette register 5 -> DAC entry 3Fh
  set_dac(0x3F, 63, 0, 63);
  set_dac(0x00, 0, 0, 0);
  set_dac(0x0A, 0, 63, 0);          // palette register 0Ah holds 0Ah
  // Plane p supplies bit p of the colour, and bit 7 of a byte is its leftmost pixel. The four bits
  // select a palette register, which in turn selects the DAC entry.
  fill(0, 0x80, 0x00, 0x80, 0x00);  // pixel 0: planes 0 and 2 -> colour 5
  fill(1, 0x01, 0x01, 0x01, 0x01);  // pixel 15: colour 15 -> DAC 0Fh
  fill(2, 0x00, 0x40, 0x00, 0x40);  // pixel 17: planes 1 and 3 -> colour 10
  set_dac(0x0F, 63, 63, 63);
  run_frames(2);
  const auto& s = last();
  // Each dot is a pixel here, while the 256-colour mode spends two dots on one, so the width goes
  // from 320 to 640.
  ASSERT_EQ(s.frame.width, 640);
  EXPECT_EQ(s.at(0, 0), 0xFF00FFu);
  EXPECT_EQ(s.at(1, 0), 0x000000u);
  EXPECT_EQ(s.at(15, 1), 0xFFFFFFu);
  EXPECT_EQ(s.at(17, 0), 0x00FF00u);
  EXPECT_EQ(s.at(16, 0), 0x000000u);
}

TEST_F(VgaScanout, SeveralChangesInOneFrameEachStartBelowTheBeam) {
  set_unchained();
  set_dac(7, 0, 0, 0);
  fill_all(7, 16000);
  run_frames(1);
  // Changes on adjacent lines, a line apart, and after idle lines; status
  // polls in between.
  const uint32_t at[] = {100, 101, 103, 250, 251, 399};
  uint32_t seen[6];
  // Taken once, so that all six access times count from the same frame start.
  const pc::Picos frame = next_frame_time(0);
  for (int k = 0; k < 6; ++k) {
    access_at(frame + vga().timing().span(at[k], 50));
    pc::in8(0x3DA);
    pc::in8(0x3DA);
    set_dac(7, static_cast<uint8_t>(10 * (k + 1)), 0, 0);
    seen[k] = vga().beam_line();
    ASSERT_EQ(seen[k], at[k]);
  }
  run_frames(1);
  for (uint32_t line = 0; line < 400; ++line) {
    uint32_t red = 0;
    for (int k = 0; k < 6; ++k) {
      if (line > seen[k]) red = 10u * static_cast<uint32_t>(k + 1);
    }
    const uint32_t r8 = (red << 2) | (red >> 4);
    ASSERT_EQ(last().at(3, line), r8 << 16) << "line " << line;
  }
}

TEST_F(VgaScanout, Wide480LineModeShowsEveryByteOfItsRows) {
  // 360 x 240: 90 characters, Offset 45, 480 lines with each row on two.
  set_unchained();
  fill_pattern();
  set_misc(0xE7);
  set_htiming(105, 89, 90, 108, 94, 106);
  set_vtiming(523, 479, 487, 516, 490, 492);
  crtc(0x13, 45);
  run_frames(2);
  const auto& s = last();
  ASSERT_EQ(s.frame.width, 360);
  ASSERT_EQ(s.frame.lines, 480);
  EXPECT_EQ(s.frame.row_repeat, 2);
  for (uint32_t line : {0u, 1u, 2u, 241u, 478u, 479u}) {
    for (uint32_t x : {0u, 1u, 179u, 358u, 359u}) {
      // Offset 45 makes rows of 90 bytes, and 360 pixels at four a byte use all of them. The last
      // pixel checked is at 239 * 90 + 89 = 21599.
      const uint32_t off = (line / 2) * 90 + x / 4;
      ASSERT_EQ(s.at(x, line), colour(pattern(off, x & 3))) << "line " << line << " x " << x;
    }
  }
}

TEST_F(VgaScanout, AFrameSaysWhenItRepeatsThePreviousPicture) {
  set_unchained();
  set_dac(7, 0, 0, 63);
  fill_all(7, 16000);
  run_frames(2);
  // Nothing changed: the picture repeats, and is indeed the same.
  run_frames(2);
  ASSERT_GE(recorder.shots.size(), 2u);
  const auto& a = recorder.shots[recorder.shots.size() - 2];
  EXPECT_TRUE(last().frame.repeats);
  EXPECT_TRUE(last().rgb == a.rgb);
  // A DAC entry, a memory byte or the Start Address changed: it does not.
  const struct {
    const char* what;
    // Plain function pointers, so the lambdas can capture nothing. The changes add up in table
    // order: byte 100 is on the screen because the Start Address is still 0 when it is written.
    void (*change)();
  } changes[] = {
      {"DAC", [] { VgaTest::set_dac(7, 63, 0, 0); }},
      {"memory", [] { pc::poke8(0xA000, 100, 9); }},
      {"start address", [] { VgaTest::crtc(0x0C, 0x10); }},
  };
  // (The Start Address shows a frame later.)
  for (const auto& c : changes) {
    c.change();
    const size_t before = recorder.shots.size();
    run_frames(3);
    int fresh = 0;
    for (size_t i = before; i < recorder.shots.size(); ++i) {
      const auto& shot = recorder.shots[i];
      if (!shot.frame.repeats) {
        ++fresh;
      } else {
        // A frame marked as a repeat must equal the one just before it. Index i - 1 is valid
        // because frames were recorded before the loop began.
        EXPECT_TRUE(shot.rgb == recorder.shots[i - 1].rgb) << c.what;
      }
    }
    // Of the three frames exactly one is new. For the Start Address the first still repeats the
    // old picture.
    EXPECT_EQ(fresh, 1) << c.what;
    EXPECT_NE(recorder.shots[before - 1].rgb, last().rgb) << c.what;
  }
}

}  // namespace
}  // namespace vga_test
