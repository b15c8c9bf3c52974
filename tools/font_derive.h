// The generated parts of the character sets: box drawing, shades and blocks
// (B0h-DFh) drawn from their geometry at any cell height, accented letters
// composed from a base letter and a mark, and the 8x16 text-mode set.
#pragma once

#include <cstdint>

#include "tools/font_text.h"

namespace fontc {

enum class Line : uint8_t { kNone, kSingle, kDouble };

// The lines leaving a box-drawing cell towards each edge.
struct Arms {
  Line up, down, left, right;
};

// Single lines run through column kLineCol and row line_row(height); double
// lines lie one pixel either side of them.
inline constexpr int kLineCol = 3;
inline constexpr int line_row(int height) {
  return height / 2 - 1;
}

inline constexpr bool is_block_code(int code) {
  return code >= 0xB0 && code <= 0xDF;
}

// Arms of B3h-DAh, in code order.
inline Arms box_arms(int code) {
  constexpr Line N = Line::kNone, S = Line::kSingle, D = Line::kDouble;
  static constexpr Arms kArms[0xDA - 0xB3 + 1] = {
      {S, S, N, N}, {S, S, S, N}, {S, S, D, N}, {D, D, S, N},  // B3-B6
      {N, D, S, N}, {N, S, D, N}, {D, D, D, N}, {D, D, N, N},  // B7-BA
      {N, D, D, N}, {D, N, D, N}, {D, N, S, N}, {S, N, D, N},  // BB-BE
      {N, S, S, N}, {S, N, N, S}, {S, N, S, S}, {N, S, S, S},  // BF-C2
      {S, S, N, S}, {N, N, S, S}, {S, S, S, S}, {S, S, N, D},  // C3-C6
      {D, D, N, S}, {D, N, N, D}, {N, D, N, D}, {D, N, D, D},  // C7-CA
      {N, D, D, D}, {D, D, N, D}, {N, N, D, D}, {D, D, D, D},  // CB-CE
      {S, N, D, D}, {D, N, S, S}, {N, S, D, D}, {N, D, S, S},  // CF-D2
      {D, N, N, S}, {S, N, N, D}, {N, S, N, D}, {N, D, N, S},  // D3-D6
      {D, D, S, S}, {S, S, D, D}, {S, N, S, N}, {N, S, N, S},  // D7-DA
  };
  return kArms[code - 0xB3];
}

// Draws the lines of `arms` into a cell 8 wide and `height` rows high.
// A double line is the outline of a band three pixels wide: the bands of all
// double arms are joined and only their edge pixels drawn, so corners and
// junctions close up. A band that ends in the cell without meeting another
// double line is left open at its end. A single line stops at the outer
// strand of a double line that passes across it, unless it crosses it.
inline void draw_box_lines(Arms a, int height, uint8_t* rows) {
  const int cx = kLineCol;
  const int cy = line_row(height);
  const int bottom = height - 1;
  const bool dbl_v = a.up == Line::kDouble || a.down == Line::kDouble;
  const bool dbl_h = a.left == Line::kDouble || a.right == Line::kDouble;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  // `open`: also count the continuation of a band that ends unjoined.
  auto in_band = [&](int x, int y, bool open) {
    const bool col = within(x, cx - 1, cx + 1);
    const bool row = within(y, cy - 1, cy + 1);
    const bool open_v = open && !dbl_h;
    const bool open_h = open && !dbl_v;
    if (a.up == Line::kDouble && col && y <= (open_v ? bottom : dbl_h ? cy + 1 : cy)) return true;
    if (a.down == Line::kDouble && col && y >= (open_v ? 0 : dbl_h ? cy - 1 : cy)) return true;
    if (a.left == Line::kDouble && row && x <= (open_h ? 7 : dbl_v ? cx + 1 : cx)) return true;
    if (a.right == Line::kDouble && row && x >= (open_h ? 0 : dbl_v ? cx - 1 : cx)) return true;
    return false;
  };
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  auto edge_of_band = [&](int x, int y) {
    if (!in_band(x, y, false)) return false;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (!in_band(clamp(x + dx, 7), clamp(y + dy, bottom), true)) return true;
      }
    }
    return false;
  };
  const bool cross_v = a.up == Line::kSingle && a.down == Line::kSingle;
  const bool cross_h = a.left == Line::kSingle && a.right == Line::kSingle;
  const bool through_h = a.left == Line::kDouble && a.right == Line::kDouble;
  const bool through_v = a.up == Line::kDouble && a.down == Line::kDouble;
  auto on_single = [&](int x, int y) {
    bool v =
        x == cx && ((a.up == Line::kSingle && y <= cy) || (a.down == Line::kSingle && y >= cy));
    bool h =
        y == cy && ((a.left == Line::kSingle && x <= cx) || (a.right == Line::kSingle && x >= cx));
    if (v && through_h && !cross_v && in_band(x, y, false)) v = false;
    if (h && through_v && !cross_h && in_band(x, y, false)) h = false;
    return v || h;
  };
  for (int y = 0; y < height; ++y) {
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      if (edge_of_band(x, y) || on_single(x, y)) bits = static_cast<uint8_t>(bits | (0x80 >> x));
    }
    rows[y] = bits;
  }
}

// Draws any of B0h-DFh into a cell 8 wide and `height` rows high (even).
inline void draw_block_cell(int code, int height, uint8_t* rows) {
  const int half = height / 2;
  for (int y = 0; y < height; ++y) {
    const bool even = y % 2 == 0;
    switch (code) {
      case 0xB0: rows[y] = even ? 0x88 : 0x22; break;  // light shade: 1 dot in 4
      case 0xB1: rows[y] = even ? 0xAA : 0x55; break;  // medium shade: checkerboard
      case 0xB2: rows[y] = even ? 0x77 : 0xDD; break;  // dark shade: 3 dots in 4
      case 0xDB: rows[y] = 0xFF; break;                // full block
      case 0xDC: rows[y] = y >= half ? 0xFF : 0x00; break;
      case 0xDD: rows[y] = 0xF0; break;
      case 0xDE: rows[y] = 0x0F; break;
      case 0xDF: rows[y] = y < half ? 0xFF : 0x00; break;
      default: break;
    }
  }
  if (code >= 0xB3 && code <= 0xDA) draw_box_lines(box_arms(code), height, rows);
}

// Marks for accented letters: two rows above the letter, or one below.
enum class Mark : uint8_t { kAcute, kGrave, kCircumflex, kDiaeresis, kRing, kTilde, kCedilla };

struct Composition {
  uint8_t code;
  uint8_t base;
  Mark mark;
};

inline constexpr Composition kCompositions[] = {
    {0x80, 'C', Mark::kCedilla},    {0x81, 'u', Mark::kDiaeresis}, {0x82, 'e', Mark::kAcute},
    {0x83, 'a', Mark::kCircumflex}, {0x84, 'a', Mark::kDiaeresis}, {0x85, 'a', Mark::kGrave},
    {0x86, 'a', Mark::kRing},       {0x87, 'c', Mark::kCedilla},   {0x88, 'e', Mark::kCircumflex},
    {0x89, 'e', Mark::kDiaeresis},  {0x8A, 'e', Mark::kGrave},     {0x8B, 'i', Mark::kDiaeresis},
    {0x8C, 'i', Mark::kCircumflex}, {0x8D, 'i', Mark::kGrave},     {0x8E, 'A', Mark::kDiaeresis},
    {0x8F, 'A', Mark::kRing},       {0x90, 'E', Mark::kAcute},     {0x93, 'o', Mark::kCircumflex},
    {0x94, 'o', Mark::kDiaeresis},  {0x95, 'o', Mark::kGrave},     {0x96, 'u', Mark::kCircumflex},
    {0x97, 'u', Mark::kGrave},      {0x98, 'y', Mark::kDiaeresis}, {0x99, 'O', Mark::kDiaeresis},
    {0x9A, 'U', Mark::kDiaeresis},  {0xA0, 'a', Mark::kAcute},     {0xA1, 'i', Mark::kAcute},
    {0xA2, 'o', Mark::kAcute},      {0xA3, 'u', Mark::kAcute},     {0xA4, 'n', Mark::kTilde},
    {0xA5, 'N', Mark::kTilde},
};

inline const Composition* find_composition(int code) {
  for (const Composition& c : kCompositions) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

inline const char* mark_name(Mark m) {
  switch (m) {
    case Mark::kAcute: return "acute";
    case Mark::kGrave: return "grave";
    case Mark::kCircumflex: return "circumflex";
    case Mark::kDiaeresis: return "diaeresis";
    case Mark::kRing: return "ring";
    case Mark::kTilde: return "tilde";
    case Mark::kCedilla: return "cedilla";
  }
  return "";
}

// Squeezes a capital (rows 0-6) into rows 2-7 to make room for a mark above
// it (so it stays taller than the small letter): drops the row nearest the
// middle that repeats the row above (row 3 when none repeats).
inline void squeeze_capital(const uint8_t* in, uint8_t* out) {
  uint8_t rows[7];
  int n = 7;
  for (int r = 0; r < 7; ++r) rows[r] = in[r];
  while (n > 6) {
    const int mid = n / 2;
    auto dist = [mid](int r) { return r > mid ? r - mid : mid - r; };
    int drop = -1;
    for (int r = 1; r < n; ++r) {
      if (rows[r] == rows[r - 1] && (drop < 0 || dist(r) < dist(drop))) drop = r;
    }
    if (drop < 0) drop = mid;
    for (int r = drop; r + 1 < n; ++r) rows[r] = rows[r + 1];
    --n;
  }
  out[0] = out[1] = 0;
  for (int r = 0; r < 6; ++r) out[2 + r] = rows[r];
}

// An accented letter from its base glyph (8 rows).
inline void compose(const uint8_t* base, bool capital, Mark mark, uint8_t* out) {
  // Centred on column 3, the middle of the letters' five columns 1-5.
  static constexpr uint8_t kAbove[][2] = {
      {0x08, 0x10},  // acute      ....#... / ...#....
      {0x20, 0x10},  // grave      ..#..... / ...#....
      {0x10, 0x28},  // circumflex ...#.... / ..#.#...
      {0x28, 0x00},  // diaeresis  ..#.#... / ........
      {0x38, 0x28},  // ring       ..###... / ..#.#... (closed by the letter's top)
      {0x34, 0x48},  // tilde      ..##.#.. / .#..#...
  };
  if (mark == Mark::kCedilla) {
    for (int r = 0; r < 8; ++r) out[r] = base[r];
    out[7] = static_cast<uint8_t>(out[7] | 0x18);  // ...##...
    return;
  }
  if (capital) {
    squeeze_capital(base, out);
  } else {
    for (int r = 0; r < 8; ++r) out[r] = r < 2 ? 0 : base[r];
  }
  const auto* m = kAbove[static_cast<int>(mark)];
  out[0] = static_cast<uint8_t>(out[0] | m[0]);
  out[1] = static_cast<uint8_t>(out[1] | m[1]);
}

// True when `code` is generated rather than drawn by hand.
inline bool is_generated(int code) {
  return is_block_code(code) || find_composition(code) != nullptr;
}

// Writes the generated form of `code` (8 rows) from the hand-drawn glyphs of
// `font`; returns false for a hand-drawn code.
inline bool generate_glyph(const Font8x8& font, int code, uint8_t* out) {
  if (is_block_code(code)) {
    draw_block_cell(code, 8, out);
    return true;
  }
  const Composition* c = find_composition(code);
  if (!c) return false;
  const bool capital = c->base >= 'A' && c->base <= 'Z';
  compose(&font[c->base * 8], capital, c->mark, out);
  return true;
}

// The 8x16 text-mode glyph of `code`: blocks and box drawing from their
// geometry at 16 rows (their lines reach the top and bottom rows), the rest
// by doubling each row.
inline void derive_8x16(int code, const uint8_t* g8, uint8_t* g16) {
  if (is_block_code(code)) {
    draw_block_cell(code, 16, g16);
    return;
  }
  for (int r = 0; r < 8; ++r) g16[2 * r] = g16[2 * r + 1] = g8[r];
}

}  // namespace fontc
