// Beam timing from the registers.
#include "pc/vga/timing.h"

#include <algorithm>

namespace pc::vga {

namespace {

uint64_t mul_div_ceil(uint64_t a, uint64_t b, uint64_t d) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>((p + d - 1) / d);
}

// Length of an interval that starts at `start` and ends where the count's
// low bits (mask) first equal `end` again, 1 to mask + 1.
uint32_t interval(uint32_t start, uint32_t end, uint32_t mask) {
  return ((end - start - 1u) & mask) + 1u;
}

}  // namespace

// Both stay within 64 bits for anything up to a frame (the common case, and
// cheaper than the 128-bit division).
Picos Timing::span(uint64_t lines, uint64_t dots) const {
  const uint64_t d = lines * line_dots + dots;
  if (d <= (UINT64_MAX - dot_hz) / kPicosPerSecond) {
    return (d * kPicosPerSecond + dot_hz - 1) / dot_hz;
  }
  return mul_div_ceil(d, kPicosPerSecond, dot_hz);
}

uint64_t Timing::dots_in(Picos t) const {
  if (t <= UINT64_MAX / dot_hz) return t * dot_hz / kPicosPerSecond;
  const unsigned __int128 p = static_cast<unsigned __int128>(t) * dot_hz;
  return static_cast<uint64_t>(p / kPicosPerSecond);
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
