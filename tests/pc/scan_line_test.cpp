// Scan lines against a model that works out each pixel on its own, straight
// from the addressing and the formats: the line loops (their fast paths for
// the usual addressing, the 64 KiB wrap, panning, the 9th dot) must give
// the same pixels for every setup in the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine/access.h"
#include "pc/vga/scanout.h"

namespace {

using pc::vga::DisplaySetup;
using pc::vga::Format;

// One row of the table. The defaults describe plain 80-column text with nine-dot cells, so an
// entry names only what it changes. Designated initializers must follow the order of these fields,
// so moving a field breaks the entries that set it.
struct Case {
  const char* name = "";
  Format format = Format::Text;
  // Text columns, or groups of four pixels in the 256-colour format.
  uint32_t chars = 80;
  uint32_t cell_dots = 9;
  uint32_t shift = 0;
  uint32_t start = 0;
  uint32_t row_advance = 80;
  uint32_t row_lines = 16;
  uint32_t address_shift = 1;
  uint32_t count_shift = 0;
  bool wrap15 = false;
  bool sub13 = false;
  bool sub14 = false;
  bool line_graphics = true;
  bool blink = false;
  uint32_t font_a = 0x4000;
  uint32_t font_b = 0x0000;
  bool doubling = false;
  // Above the last line drawn (39), so by default no line lies below the split.
  uint32_t line_compare = 0x3FF;
  bool pan_split = false;
  uint32_t preset = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The setup keeps the two palette pointers and copies no colours, so both arrays must outlive it.
DisplaySetup setup_of(const Case& c, const uint32_t* rgb16, const uint32_t* rgb256) {
  DisplaySetup s;
  s.format = c.format;
  s.chars = c.chars;
  s.cell_dots = c.cell_dots;
  // 80 columns of 9 dots give 720 pixels; 80 groups of 4 give 320.
  s.width = c.format == Format::Text ? c.chars * c.cell_dots : c.chars * 4;
  s.lines = 40;
  s.shift = c.shift;
  s.start = c.start;
  s.row_advance = c.row_advance;
  s.row_lines = c.row_lines;
  s.doubling = c.doubling;
  s.line_compare = c.line_compare;
  s.pan_split = c.pan_split;
  s.preset = c.preset;
  s.address_shift = c.address_shift;
  s.count_shift = c.count_shift;
  s.wrap15 = c.wrap15;
  s.sub13 = c.sub13;
  s.sub14 = c.sub14;
  s.line_graphics = c.line_graphics;
  s.blink = c.blink;
  s.font_a = c.font_a;
  s.font_b = c.font_b;
  s.rgb16 = rgb16;
  s.rgb256 = rgb256;
  return s;
}

// Pixel x of line n, one at a time.
uint32_t model_pixel(const DisplaySetup& s, const uint32_t* planes, uint32_t n, uint32_t x) {
  // Below the line compare split the address and row scan counters start
  // again from 0, without the preset (and the panning, when pan_split).
  const bool below = n > s.line_compare;
  const uint32_t k = below ? n - s.line_compare - 1 : n;
  const uint32_t count = (s.doubling ? k / 2 : k) + (below ? 0 : s.preset);
  // The division comes first and drops the remainder, so the address moves on by row_advance only
  // at whole rows. The mask keeps the row's address within 16 bits.
  const uint32_t ma = ((below ? 0 : s.start) + count / s.row_lines * s.row_advance) & 0xFFFFu;
  const uint32_t scan = count % s.row_lines;
  const uint32_t at = x + (below && s.pan_split ? 0 : s.shift);
  if (s.format == Format::Color256) {
    // Each word holds four pixels, lowest byte first: at = 5 is clock 1, bits 8-15.
    const uint32_t clock = at / 4;
    const uint32_t w = planes[s.address(ma + (clock >> s.count_shift), scan)];
    return s.rgb256[(w >> (8 * (at % 4))) & 0xFFu];
  }
  // Panning moves the cell borders: with nine dots and shift 3, pixel 6 is already dot 0 of cell
  // 1.
  const uint32_t cell = at / s.cell_dots;
  const uint32_t dot = at % s.cell_dots;
  // With count_shift 1, cells 6 and 7 both fetch from ma + 3.
  const uint32_t w = planes[s.address(ma + (cell >> s.count_shift), scan)];
  const uint32_t code = w & 0xFFu;
  const uint32_t attribute = (w >> 8) & 0xFFu;
  // Attribute bit 3 picks the font and also stays in the foreground colour index below.
  const uint32_t font = (attribute & 0x08u) ? s.font_a : s.font_b;
  // The glyph row sits in bits 16-23 of a word, 32 words to a character: code 41h, scan 2 with
  // font 0 reads word 41h * 32 + 2 = 2082.
  const uint32_t glyph = (planes[(font + code * 32u + (scan & 31u)) & 0xFFFFu] >> 16) & 0xFFu;
  const bool line_char = s.line_graphics && code >= 0xC0 && code <= 0xDF;
  // Dot 0 is the glyph's bit 7. A ninth dot has no bit of its own: it repeats bit 0 for codes
  // C0h-DFh when line_graphics is set, and is background otherwise.
  const bool on = dot < 8 ? ((glyph >> (7 - dot)) & 1u) != 0 : line_char && (glyph & 1u) != 0;
  // With blink on, bit 7 no longer counts as colour: attribute F0h gives background 7 instead of
  // 15.
  const uint32_t background = (attribute >> 4) & (s.blink ? 0x07u : 0x0Fu);
  return s.rgb16[on ? attribute & 0x0Fu : background];
}

class ScanLine : public ::testing::TestWithParam<Case> {};

TEST_P(ScanLine, EveryPixelIsTheModelsPixel) {
  const Case& c = GetParam();
  std::vector<uint32_t> planes(0x10000);
  uint32_t seed = 12345;
  for (uint32_t& w : planes) {
    // The fixed seed gives the same memory on each run. The low bits of this generator repeat
    // after short periods, so the next line mixes higher bits into them.
    seed = seed * 1103515245u + 12345u;
    w = seed ^ (seed >> 13);
  }
  // Some line-drawing characters among the text codes.
  for (uint32_t o = 0; o < 0x10000; o += 5) planes[o] = (planes[o] & ~0xFFu) | (0xC0u + o % 32u);
  std::vector<uint32_t> rgb16(16), rgb256(256);
  // All 16 greys differ, from 3 up to 243 per channel, so a wrong index shows as a wrong pixel.
  for (uint32_t i = 0; i < 16; ++i) rgb16[i] = 0x010101u * (i * 16 + 3);
  // Red holds the index itself, which keeps all 256 colours distinct.
  for (uint32_t i = 0; i < 256; ++i) rgb256[i] = (i << 16) | ((255 - i) << 8) | (i * 7 & 0xFFu);
  const DisplaySetup s = setup_of(c, rgb16.data(), rgb256.data());
  // Every line drawn from memory in one batch; then with the shortcuts on
  // (lines copied from the ones above them) in batches of a few lines as
  // the beam draws them, with stores into memory between the batches (each
  // stamped and a new generation, as the adapter does).
  for (const bool shortcuts : {false, true}) {
    // A fresh copy for each pass, since the stores below change it.
    std::vector<uint32_t> memory = planes;
    std::vector<uint64_t> blocks(pc::vga::kStampBlocks, 0);
    pc::vga::MemoryStamps stamps{blocks.data(), 1, 1, 1};
    uint64_t gen = 1;
    pc::vga::Scanout scanout;
    scanout.set_shortcuts(shortcuts, shortcuts, shortcuts, shortcuts);
    scanout.begin_frame();
    const uint32_t batch = shortcuts ? 7 : s.lines;
    for (uint32_t from = 0; from < s.lines; from += batch) {
      const uint32_t to = std::min(from + batch, s.lines);
      scanout.draw(s, memory.data(), from, to, gen, stamps);
      const pc::vga::Picture* p = scanout.drawing();
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(p->width, s.width);
      for (uint32_t n = from; n < to; ++n) {
        for (uint32_t x = 0; x < s.width; ++x) {
          // Lines are compared before the stores below, while memory still holds what they were
          // drawn from.
          ASSERT_EQ(p->line(n)[x], model_pixel(s, memory.data(), n, x))
              << (shortcuts ? "shortcuts on" : "shortcuts off") << ", line " << n << " pixel " << x;
        }
      }
      // Characters, attributes, glyph rows and pixels change under the
      // rows still being drawn.
      ++stamps.epoch;
      // Epoch and generation both move on before the stores, so the changed blocks carry a later
      // epoch than the draw just made.
      ++gen;
      for (uint32_t k = 0; k < 64; ++k) {
        const uint32_t at = (k * 2 + from * 160 + (k & 1u) * 0x4000) & 0xFFFFu;
        // XOR with a nonzero value changes the word whatever it held. Bits 0-23 are affected,
        // which hold code, attribute and glyph row in text; the top byte stays.
        memory[at] ^= 0x00A5C35Au + from;
        blocks[at >> pc::vga::kStampShift] = stamps.epoch;
      }
    }
    scanout.finish(s.lines, gen);
  }
}

// Start addresses near FFFFh put the wrap inside a line: from FFD0h, column 48 of the first text
// row is where the counter passes FFFFh.
const Case kCases[] = {
    {.name = "Text80x25NineDots"},
    {.name = "TextEightDots", .cell_dots = 8},
    {.name = "TextPanned", .shift = 3},
    {.name = "TextPannedEightDots", .cell_dots = 8, .shift = 7},
    {.name = "TextBlinkNoLineGraphics", .line_graphics = false, .blink = true},
    {.name = "Text40Columns", .chars = 40, .row_advance = 40},
    {.name = "TextCounterWrapsPast64K", .start = 0xFFD0},
    {.name = "TextBit13IntoBit0", .start = 0x1FE0},
    {.name = "TextBit15IntoBit0", .start = 0x7FE0, .wrap15 = true},
    {.name = "TextByteMode", .address_shift = 0},
    {.name = "TextCountByTwo", .count_shift = 1},
    {.name = "TextRowScanInBit13", .sub13 = true},
    {.name = "TextRowScanInBit14", .sub14 = true},
    {.name = "TextDoubleword", .address_shift = 2},
    {.name = "TextOddWidthPanned", .chars = 33, .shift = 5, .row_advance = 33},
    {.name = "TextSplitBelowLine20",
     .shift = 3,
     .line_compare = 20,
     .pan_split = true,
     .preset = 2},
    {.name = "Linear256",
     .format = Format::Color256,
     .start = 0x100,
     .row_lines = 2,
     .address_shift = 0},
    {.name = "Linear256Panned",
     .format = Format::Color256,
     .shift = 3,
     .row_lines = 1,
     .address_shift = 0},
    {.name = "Linear256WrapInsideTheLine",
     .format = Format::Color256,
     .shift = 1,
     .start = 0xFFF0,
     .row_advance = 3,
     .row_lines = 1,
     .address_shift = 0},
    {.name = "Linear256OddWidth",
     .format = Format::Color256,
     .chars = 37,
     .shift = 2,
     .start = 0xFFE9,
     .row_advance = 37,
     .row_lines = 1,
     .address_shift = 0},
    {.name = "Linear256Doubled",
     .format = Format::Color256,
     .start = 0x2000,
     .row_lines = 1,
     .address_shift = 0,
     .doubling = true},
    {.name = "Linear256RowsOfThreeSplitBelowLine17",
     .format = Format::Color256,
     .shift = 2,
     .start = 0x300,
     .row_lines = 3,
     .address_shift = 0,
     .line_compare = 17,
     .pan_split = true,
     .preset = 1},
    {.name = "Linear256DoubledRowsOfTwoSplitAtAnOddLine",
     .format = Format::Color256,
     .start = 0x40,
     .row_lines = 2,
     .address_shift = 0,
     .doubling = true,
     .line_compare = 12},
    {.name = "Linear256DoubledPresetSplitInsideABatch",
     .format = Format::Color256,
     .start = 0x1234,
     .row_advance = 90,
     .row_lines = 3,
     .address_shift = 0,
     .doubling = true,
     .line_compare = 9,
     .preset = 2},
    {.name = "Chained256DoubleWord",
     .format = Format::Color256,
     .row_lines = 2,
     .address_shift = 2},
    {.name = "Unchained256WordMode", .format = Format::Color256, .row_lines = 2},
};

INSTANTIATE_TEST_SUITE_P(Lines, ScanLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // GoogleTest accepts only unique names of letters, digits and
                           // underscores here, so the names in the table have no spaces.
                           return std::string(param.param.name);
                         });

}  // namespace
