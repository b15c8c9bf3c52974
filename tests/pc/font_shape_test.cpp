// Shapes of the ROM character sets: blanks, letter cells, box-drawing lines
// that join across cells, blocks and shades, and the 8x16 derivation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pc/rom/font_rom.h"

namespace {

const uint8_t* glyph8(int code) {
  return &pc::kFont8x8[code * 8];
}
const uint8_t* glyph16(int code) {
  return &pc::kFont8x16[code * 16];
}

std::string hex(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02Xh", code);
  return buf;
}

int dots(const uint8_t* g, int rows) {
  int n = 0;
  for (int r = 0; r < rows; ++r) {
    for (int b = 0; b < 8; ++b) n += (g[r] >> b) & 1;
  }
  return n;
}

uint8_t column(const uint8_t* g, int rows, int col) {
  uint8_t any = 0;
  for (int r = 0; r < rows; ++r) any = static_cast<uint8_t>(any | (g[r] & (0x80 >> col)));
  return any;
}

TEST(FontShape, BlankCodes) {
  for (int code : {0x00, 0x20, 0xFF}) {
    EXPECT_EQ(dots(glyph8(code), 8), 0) << hex(code);
    EXPECT_EQ(dots(glyph16(code), 16), 0) << hex(code);
  }
}

// Every other code has a glyph of its own: a copy-and-paste slip shows here.
TEST(FontShape, EveryOtherCodeIsDrawnAndUnique) {
  for (int a = 1; a < 0xFF; ++a) {
    if (a == 0x20) continue;
    EXPECT_GT(dots(glyph8(a), 8), 0) << hex(a);
    for (int b = a + 1; b < 0xFF; ++b) {
      EXPECT_NE(std::string(glyph8(a), glyph8(a) + 8), std::string(glyph8(b), glyph8(b) + 8))
          << hex(a) << " and " << hex(b) << " look alike";
    }
  }
}

// Text cells leave column 7 blank as spacing; only the inverse bullets, the
// underscore and the block graphics run to the right edge.
TEST(FontShape, Column7IsSpacing) {
  for (int code = 0; code < 256; ++code) {
    const bool full_cell =
        code == 0x08 || code == 0x0A || code == 0x5F || (code >= 0xB0 && code <= 0xDF);
    if (!full_cell) {
      EXPECT_EQ(column(glyph8(code), 8, 7), 0) << hex(code);
    }
  }
}

// Capitals and digits stand on row 6; row 7 is for descenders only.
TEST(FontShape, CapitalsAndDigitsKeepRowSevenFree) {
  for (int code = 'A'; code <= 'Z'; ++code) {
    EXPECT_EQ(glyph8(code)[7], 0) << static_cast<char>(code);
    EXPECT_NE(glyph8(code)[0], 0) << static_cast<char>(code) << " starts on row 0";
    EXPECT_NE(glyph8(code)[6], 0) << static_cast<char>(code) << " ends on row 6";
  }
  for (int code = '0'; code <= '9'; ++code) EXPECT_EQ(glyph8(code)[7], 0) << code - '0';
  for (int code : {'g', 'j', 'p', 'q', 'y'}) {
    EXPECT_NE(glyph8(code)[7], 0) << static_cast<char>(code) << " has a descender";
  }
  for (int code : {'a', 'c', 'e', 'm', 'n', 'o', 'r', 's', 'u', 'v', 'w', 'x', 'z'}) {
    EXPECT_EQ(glyph8(code)[0] | glyph8(code)[1] | glyph8(code)[7], 0) << static_cast<char>(code);
  }
}

// The face's rules (docs/font-design.md): letters and digits, accented or
// not, keep to columns 1-5, so neighbours stand three columns apart and the menu's shadow
// falls clear of the next character; every stroke is one pixel wide, so no
// two-by-two block is set. A glyph drawn a column off, or with a doubled
// stroke, shows here.
TEST(FontShape, LettersAndDigitsAreNarrowAndMonoline) {
  std::string codes;
  for (char c = 'A'; c <= 'Z'; ++c) codes += c;
  for (char c = 'a'; c <= 'z'; ++c) codes += c;
  for (char c = '0'; c <= '9'; ++c) codes += c;
  for (const char ch : codes) {
    const uint8_t* g = glyph8(static_cast<uint8_t>(ch));
    EXPECT_EQ(column(g, 8, 0) | column(g, 8, 6), 0) << ch << " leaves columns 1-5";
    for (int r = 0; r + 1 < 8; ++r) {
      const unsigned both = g[r] & g[r + 1];
      EXPECT_EQ(both & (both << 1), 0u) << ch << ": a block of four at row " << r;
    }
  }
  // The accents composed onto them keep to the same columns.
  for (int code : {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A,
                   0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x93, 0x94, 0x95, 0x96, 0x97,
                   0x98, 0x99, 0x9A, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}) {
    const uint8_t* g = glyph8(code);
    EXPECT_EQ(column(g, 8, 0) | column(g, 8, 6), 0) << hex(code) << " leaves columns 1-5";
  }
}

// Arms of the box-drawing codes: up, down, left, right; 0 none, 1 single, 2 double.
struct Box {
  int code;
  const char* arms;
};
constexpr Box kBoxes[] = {
    {0xB3, "1100"}, {0xB4, "1110"}, {0xB5, "1120"}, {0xB6, "2210"}, {0xB7, "0210"}, {0xB8, "0120"},
    {0xB9, "2220"}, {0xBA, "2200"}, {0xBB, "0220"}, {0xBC, "2020"}, {0xBD, "2010"}, {0xBE, "1020"},
    {0xBF, "0110"}, {0xC0, "1001"}, {0xC1, "1011"}, {0xC2, "0111"}, {0xC3, "1101"}, {0xC4, "0011"},
    {0xC5, "1111"}, {0xC6, "1102"}, {0xC7, "2201"}, {0xC8, "2002"}, {0xC9, "0202"}, {0xCA, "2022"},
    {0xCB, "0222"}, {0xCC, "2202"}, {0xCD, "0022"}, {0xCE, "2222"}, {0xCF, "1022"}, {0xD0, "2011"},
    {0xD1, "0122"}, {0xD2, "0211"}, {0xD3, "2001"}, {0xD4, "1002"}, {0xD5, "0102"}, {0xD6, "0201"},
    {0xD7, "2211"}, {0xD8, "1122"}, {0xD9, "1010"}, {0xDA, "0101"},
};

// Each edge of a cell shows the same pattern for the same kind of arm (so
// lines meet their neighbours across cells), nothing where there is no arm,
// and single and double differ.
void check_edges(const uint8_t* (*glyph)(int), int rows) {
  for (int edge = 0; edge < 4; ++edge) {
    uint32_t seen[3] = {0, 0, 0};
    bool have[3] = {false, false, false};
    for (const Box& b : kBoxes) {
      const uint8_t* g = glyph(b.code);
      const int kind = b.arms[edge] - '0';
      uint32_t pattern = 0;
      switch (edge) {
        case 0: pattern = g[0]; break;
        case 1: pattern = g[rows - 1]; break;
        case 2:
        case 3:
          for (int r = 0; r < rows; ++r) {
            pattern = (pattern << 1) | ((g[r] >> (edge == 2 ? 7 : 0)) & 1);
          }
          break;
      }
      if (kind == 0) {
        EXPECT_EQ(pattern, 0u) << hex(b.code) << " edge " << edge << " rows " << rows;
      } else if (!have[kind]) {
        have[kind] = true;
        seen[kind] = pattern;
      } else {
        EXPECT_EQ(pattern, seen[kind]) << hex(b.code) << " edge " << edge << " rows " << rows;
      }
    }
    EXPECT_NE(seen[1], 0u);
    EXPECT_NE(seen[2], 0u);
    EXPECT_NE(seen[1], seen[2]);
  }
}

TEST(FontShape, BoxLinesReachTheEdgesTheyJoin) {
  check_edges(glyph8, 8);
  check_edges(glyph16, 16);
  // A vertical single line is one column reaching top and bottom in both sets;
  // a horizontal one runs from column 0 to column 7.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(glyph8(0xB3)[r], glyph8(0xB3)[0]);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(glyph16(0xB3)[r], glyph8(0xB3)[0]);
  int full_rows = 0;
  for (int r = 0; r < 16; ++r) full_rows += glyph16(0xC4)[r] == 0xFF;
  EXPECT_EQ(full_rows, 1);
}

// Every stroke of a box-drawing glyph runs from one cell edge to another: a
// line that stops short of the one it should meet leaves a piece touching a
// single edge.
void check_strokes(const uint8_t* (*glyph)(int), int rows) {
  for (const Box& b : kBoxes) {
    const uint8_t* g = glyph(b.code);
    bool done[16][8] = {};
    for (int y0 = 0; y0 < rows; ++y0) {
      for (int x0 = 0; x0 < 8; ++x0) {
        if (done[y0][x0] || !(g[y0] & (0x80 >> x0))) continue;
        int edges = 0;  // bits: top, bottom, left, right
        int stack[16 * 8][2];
        int n = 0;
        stack[n][0] = x0, stack[n][1] = y0, ++n;
        done[y0][x0] = true;
        while (n > 0) {
          --n;
          const int x = stack[n][0], y = stack[n][1];
          edges |= (y == 0) | (y == rows - 1) << 1 | (x == 0) << 2 | (x == 7) << 3;
          const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
          for (const auto& p : next) {
            if (p[0] < 0 || p[0] > 7 || p[1] < 0 || p[1] >= rows) continue;
            if (done[p[1]][p[0]] || !(g[p[1]] & (0x80 >> p[0]))) continue;
            done[p[1]][p[0]] = true;
            stack[n][0] = p[0], stack[n][1] = p[1], ++n;
          }
        }
        EXPECT_GE(__builtin_popcount(static_cast<unsigned>(edges)), 2)
            << hex(b.code) << " rows " << rows << ": a stroke at (" << x0 << ", " << y0
            << ") ends inside the cell";
      }
    }
  }
}

TEST(FontShape, BoxStrokesRunEdgeToEdge) {
  check_strokes(glyph8, 8);
  check_strokes(glyph16, 16);
}

TEST(FontShape, BlocksAndShades) {
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(glyph8(0xDB)[r], 0xFF);
    EXPECT_EQ(glyph8(0xDC)[r], r >= 4 ? 0xFF : 0x00);
    EXPECT_EQ(glyph8(0xDD)[r], 0xF0);
    EXPECT_EQ(glyph8(0xDE)[r], 0x0F);
    EXPECT_EQ(glyph8(0xDF)[r], r < 4 ? 0xFF : 0x00);
  }
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(glyph16(0xDB)[r], 0xFF);
    EXPECT_EQ(glyph16(0xDC)[r], r >= 8 ? 0xFF : 0x00);
    EXPECT_EQ(glyph16(0xDF)[r], r < 8 ? 0xFF : 0x00);
  }
  // Light, medium, dark: a quarter, half and three quarters of the dots.
  EXPECT_EQ(dots(glyph8(0xB0), 8), 16);
  EXPECT_EQ(dots(glyph8(0xB1), 8), 32);
  EXPECT_EQ(dots(glyph8(0xB2), 8), 48);
  EXPECT_EQ(dots(glyph16(0xB1), 16), 64);
  // Shades tile: the pattern of the last row continues into the first.
  for (int code : {0xB0, 0xB1, 0xB2}) {
    EXPECT_NE(glyph8(code)[7], glyph8(code)[0]) << hex(code);
    EXPECT_EQ(glyph16(code)[15], glyph8(code)[7]) << hex(code);
  }
}

// Outside the block graphics the text-mode set doubles each row.
TEST(FontShape, TextModeSetDoublesRows) {
  for (int code = 0; code < 256; ++code) {
    if (code >= 0xB0 && code <= 0xDF) continue;
    for (int r = 0; r < 16; ++r) {
      ASSERT_EQ(glyph16(code)[r], glyph8(code)[r / 2]) << hex(code) << " row " << r;
    }
  }
}

// Accented letters keep their base letter: below a mark, or above a cedilla.
TEST(FontShape, AccentedLettersKeepTheirBase) {
  struct Case {
    int code, base, first_row, last_row;
  };
  const Case cases[] = {
      {0x82, 'e', 2, 7}, {0x81, 'u', 2, 7}, {0x98, 'y', 2, 7},
      {0xA4, 'n', 2, 7}, {0x80, 'C', 0, 6}, {0x87, 'c', 0, 6},
  };
  for (const Case& c : cases) {
    for (int r = c.first_row; r <= c.last_row; ++r) {
      EXPECT_EQ(glyph8(c.code)[r], glyph8(c.base)[r]) << hex(c.code) << " row " << r;
    }
    EXPECT_NE(std::string(glyph8(c.code), glyph8(c.code) + 8),
              std::string(glyph8(c.base), glyph8(c.base) + 8))
        << hex(c.code) << " has its mark";
  }
}

}  // namespace
