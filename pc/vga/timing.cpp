// Beam timing from the registers.
#include "pc/vga/timing.h"

#include <algorithm>

namespace pc::vga {

namespace {

// a * b / d in 64-bit parts, for products past 64 bits: the product as two
// halves from 32-bit pieces, then long division one bit at a time (0 < d <
// 2^63, so the doubled remainder stays within 64 bits). The quotient keeps
// its low 64 bits; `inexact` says a remainder was left.
struct Quotient {
  uint64_t value;
  bool inexact;
};
Quotient mul_div(uint64_t a, uint64_t b, uint64_t d) {
  const uint64_t a_lo = a & 0xFFFF'FFFFu, a_hi = a >> 32;
  const uint64_t b_lo = b & 0xFFFF'FFFFu, b_hi = b >> 32;
  const uint64_t ll = a_lo * b_lo, lh = a_lo * b_hi, hl = a_hi * b_lo, hh = a_hi * b_hi;
  const uint64_t mid = (ll >> 32) + (lh & 0xFFFF'FFFFu) + (hl & 0xFFFF'FFFFu);
  const uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  const uint64_t lo = (mid << 32) | (ll & 0xFFFF'FFFFu);
  uint64_t q = 0, r = 0;
  for (int i = 127; i >= 0; --i) {
    const uint64_t bit = (i >= 64 ? hi >> (i - 64) : lo >> i) & 1u;
    r = (r << 1) | bit;
    q <<= 1;
    if (r >= d) {
      r -= d;
      q |= 1u;
    }
  }
  return {q, r != 0};
}

// Length of an interval that starts at `start` and ends where the count's
// low bits (mask) first equal `end` again, 1 to mask + 1.
uint32_t interval(uint32_t start, uint32_t end, uint32_t mask) {
  return ((end - start - 1u) & mask) + 1u;
}

}  // namespace

// Both stay within 64 bits for anything up to a frame (the common case, and
// cheaper than the long division).
Picos Timing::span(uint64_t lines, uint64_t dots) const {
  const uint64_t d = lines * line_dots + dots;
  if (d <= (UINT64_MAX - dot_hz) / kPicosPerSecond) {
    return (d * kPicosPerSecond + dot_hz - 1) / dot_hz;
  }
  const Quotient q = mul_div(d, kPicosPerSecond, dot_hz);
  return q.value + (q.inexact ? 1u : 0u);
}

uint64_t Timing::dots_in(Picos t) const {
  if (t <= UINT64_MAX / dot_hz) return t * dot_hz / kPicosPerSecond;
  return mul_div(t, dot_hz, kPicosPerSecond).value;
}

namespace {

// Moves (line, dot) on to the first later position where key(status) differs
// from its value at (line, dot).
template <class Key>
bool advance_to_change(const Timing& t, uint32_t& line, uint32_t& dot, Key key) {
  const auto was = key(t.status(line, dot));
  // The dots of a line where its status can change, in order.
  const uint32_t edges[3] = {0, std::min(t.hblank_start, t.hblank_end),
                             std::max(t.hblank_start, t.hblank_end)};
  // The first edge at or after dot `from` of line `l` with another key.
  const auto differs_on = [&](uint32_t l, uint32_t from) {
    for (const uint32_t d : edges) {
      if (d >= from && d < t.line_dots && key(t.status(l, d)) != was) {
        line = l;
        dot = d;
        return true;
      }
    }
    return false;
  };
  if (differs_on(line, dot + 1)) return true;
  // Whole lines: the status pattern of a line stays the same between two
  // vertical edges.
  const uint32_t vertical[4] = {t.vblank_start, t.vblank_end, t.retrace_start, t.retrace_end};
  uint32_t l = line + 1;
  for (;;) {
    if (differs_on(l, 0)) return true;
    uint32_t next = UINT32_MAX;
    for (const uint32_t v : vertical) {
      if (v > l && v < next) next = v;
    }
    if (next == UINT32_MAX) return false;
    l = next;
  }
}

}  // namespace

bool Timing::next_change(uint32_t& line, uint32_t& dot) const {
  return advance_to_change(*this, line, dot, [](uint8_t s) { return s; });
}

bool Timing::next_match_change(uint32_t& line, uint32_t& dot, uint8_t mask, uint8_t value) const {
  return advance_to_change(*this, line, dot,
                           [mask, value](uint8_t s) { return (s & mask) == value; });
}

Timing decode_timing(uint8_t misc, const Sequencer& seq, const Crtc& crtc) {
  Timing t;
  t.dot_hz = (misc & 0x04) ? kDotClock28 : kDotClock25;
  t.cell_dots = flag(seq.reg, Sequencer::kDot8) ? 8u : 9u;
  t.char_dots = t.cell_dots * (flag(seq.reg, Sequencer::kDotClockHalf) ? 2u : 1u);
  const uint32_t htotal = crtc.horizontal_total();
  t.line_dots = htotal * t.char_dots;
  t.shown_chars = std::min(crtc.horizontal_display(), htotal);

  const uint32_t hbs = crtc.reg[Crtc::StartHorizontalBlanking];
  if (hbs < htotal) {
    const uint32_t hbe = std::min(hbs + interval(hbs, crtc.horizontal_blank_end(), 0x3F), htotal);
    t.hblank_start = hbs * t.char_dots;
    t.hblank_end = hbe * t.char_dots;
  } else {
    t.hblank_start = t.hblank_end = t.line_dots;
  }

  t.total_lines = crtc.vertical_total() + 2u;
  const uint32_t vrs = crtc.vertical_retrace_start();
  if (vrs < t.total_lines) {
    t.retrace_start = vrs;
    t.retrace_end =
        std::min(vrs + interval(vrs, get(crtc.reg, Crtc::kVRetraceEnd), 0x0F), t.total_lines);
  } else {
    t.retrace_start = t.retrace_end = t.total_lines;
  }
  const uint32_t vbs = crtc.vertical_blank_start();
  if (vbs < t.total_lines) {
    t.vblank_start = vbs;
    t.vblank_end =
        std::min(vbs + interval(vbs, crtc.reg[Crtc::EndVerticalBlanking], 0xFF), t.total_lines);
  } else {
    t.vblank_start = t.vblank_end = t.total_lines;
  }
  t.shown_lines = std::min(crtc.vertical_display_end() + 1u, t.retrace_start);
  return t;
}

}  // namespace pc::vga
