// Beam timing decoded from the registers alone: dot clock, character width,
// totals, display end, blanking and retrace, and the time of any beam
// position. Defined in timing.cpp.
#pragma once

#include <cstdint>

#include "pc/clock/clock.h"
#include "pc/vga/crtc.h"
#include "pc/vga/ports.h"
#include "pc/vga/sequencer.h"

namespace pc::vga {

// Misc Output bits 2-3: 00 25.175 MHz, 01 28.322 MHz. The external clocks
// 10 and 11 are taken as 25.175 and 28.322 MHz (bit 2 alone decides).
inline constexpr uint64_t kDotClock25 = 25'175'000;
inline constexpr uint64_t kDotClock28 = 28'322'000;

struct Timing {
  uint64_t dot_hz = kDotClock25;  // dots per second of the selected clock
  uint32_t char_dots = 8;         // clock periods per character (8 or 9, x2 when halved)
  uint32_t cell_dots = 8;         // dots a text character is drawn with (8 or 9)
  uint32_t line_dots = 800;       // clock periods per scan line
  uint32_t shown_chars = 80;      // characters per line in the picture
  uint32_t total_lines = 449;     // scan lines per frame
  uint32_t shown_lines = 400;     // scan lines of the picture
  // Vertical retrace [retrace_start, retrace_end) in lines; retrace_start =
  // total_lines when the retrace start lies beyond the total.
  uint32_t retrace_start = 412;
  uint32_t retrace_end = 414;
  uint32_t vblank_start = 406;  // vertical blanking [start, end) in lines
  uint32_t vblank_end = 441;
  uint32_t hblank_start = 640;  // horizontal blanking [start, end) in clock periods
  uint32_t hblank_end = 784;

  bool operator==(const Timing&) const = default;

  // Time from the start of the line `lines` lines back to this position.
  Picos span(uint64_t lines, uint64_t dots = 0) const;
  // Whole clock periods in `t` picoseconds.
  uint64_t dots_in(Picos t) const;
  // Input Status 1 bits 0 and 3 at a beam position.
  uint8_t status(uint32_t line, uint32_t dot) const;
  // Moves (line, dot) on to the first later position where status()
  // differs from its value at (line, dot); false when it never does. Lines
  // run on past the total (the beam's next frame is not wrapped in). A few
  // steps at most: within a line the status changes only at the horizontal
  // blanking edges, and from line to line only where vertical blanking or
  // retrace begins or ends.
  bool next_change(uint32_t& line, uint32_t& dot) const;
  // The same for the test (status() AND mask) == value: the first later
  // position where its outcome differs.
  bool next_match_change(uint32_t& line, uint32_t& dot, uint8_t mask, uint8_t value) const;
};

inline uint8_t Timing::status(uint32_t line, uint32_t dot) const {
  uint8_t s = 0;
  const bool hblank = dot >= hblank_start && dot < hblank_end;
  const bool vblank = line >= vblank_start && line < vblank_end;
  if (hblank || vblank) s |= kStatusDisplayOff;
  if (line >= retrace_start && line < retrace_end) s |= kStatusRetrace;
  return s;
}

// Decodes the timing of Misc Output, sequencer and CRTC.
//   total lines   = Vertical Total + 2;     shown lines = Vertical Display End + 1
//   line          = (Horizontal Total + 5) characters of 8 or 9 dots
//   shown chars   = Horizontal Display End + 1
// Shown lines stop at the retrace start and at the total; shown characters
// at the horizontal total. Blanking and retrace end at the first count past
// their start whose low bits (6 horizontal, 8 vertical blanking, 4 vertical
// retrace) equal the end register, cut at the total: an interval never
// reaches into the next line or frame.
Timing decode_timing(uint8_t misc, const Sequencer& seq, const Crtc& crtc);

}  // namespace pc::vga
