// Moved lines (Shortcuts::moved_lines): scrolls, pages shown again, panning,
// with memory and colours changing on the way, give the same pictures as
// the scan-out that draws every such line again.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using pc::vga::AttrReg;
using pc::vga::CrtcReg;
using pc::vga::SeqReg;

using Rig = RecordedMachine;

// Frame f shows the picture from pixel x = f x pixel_step of row
// f x row_step (a row is 80 bytes), or, flipping, page f AND 1.
struct Case {
  const char* name = "";
  int32_t row_step = 0;
  int32_t pixel_step = 0;
  bool flip = false;
  uint32_t poke_every = 0;   // frames between stores into shown memory (0: none)
  uint32_t dac_frame = 0;    // a DAC entry changes before this frame (0: none)
  uint32_t split = 0x3FF;    // line compare
  uint32_t scan_repeat = 2;  // scan lines a row: Maximum Scan Line + 1 (2 in mode 13h)
  uint32_t base = 0x0000;    // Start Address of frame 0
  uint32_t turn = 0;         // the scroll goes back from this frame on (0: never)
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

void prepare(pc::Machine& m, const Case& c) {
  pc::MachineScope scope(m);
  VgaTest::set_unchained();
  VgaTest::fill_planes([](uint32_t o, uint32_t p) { return o * 7 + (o >> 7) + p * 61; });
  for (uint32_t i = 0; i < 256; ++i) {
    VgaTest::set_dac(static_cast<uint8_t>(i), static_cast<uint8_t>(i & 63),
                     static_cast<uint8_t>(i >> 2), static_cast<uint8_t>(63 - (i & 63)));
  }
  const uint8_t msl = VgaTest::read_crtc(CrtcReg::MaximumScanLine);
  VgaTest::crtc(CrtcReg::MaximumScanLine,
                static_cast<uint8_t>((msl & 0xE0) | ((c.scan_repeat - 1) & 0x1F)));
  VgaTest::crtc(CrtcReg::LineCompare, static_cast<uint8_t>(c.split));
  VgaTest::crtc(CrtcReg::Overflow,
                static_cast<uint8_t>((VgaTest::read_crtc(CrtcReg::Overflow) & ~0x10) |
                                     ((c.split >> 4) & 0x10)));
  VgaTest::crtc(CrtcReg::MaximumScanLine,
                static_cast<uint8_t>((VgaTest::read_crtc(CrtcReg::MaximumScanLine) & ~0x40) |
                                     ((c.split >> 3) & 0x40)));
}

void run(pc::Machine& m, const Case& c) {
  pc::MachineScope scope(m);
  for (uint32_t f = 0; f < 40; ++f) {
    uint32_t start = c.base;
    uint32_t pan = 0;
    if (c.flip) {
      start += (f & 1u) * 0x4000;
    } else {
      const int32_t g = static_cast<int32_t>(c.turn != 0 && f > c.turn ? 2 * c.turn - f : f);
      const int32_t x = g * c.pixel_step;
      start += static_cast<uint32_t>(g * c.row_step * 80 + (x >> 2));
      pan = static_cast<uint32_t>(x & 3);
    }
    VgaTest::crtc(CrtcReg::StartAddressHigh, static_cast<uint8_t>(start >> 8));
    VgaTest::crtc(CrtcReg::StartAddressLow, static_cast<uint8_t>(start));
    VgaTest::attr(AttrReg::HorizontalPixelPanning | AttrReg::kPaletteSource,
                  static_cast<uint8_t>(pan << 1));
    if (c.poke_every != 0 && f % c.poke_every == 0) {
      // A short stroke in what the last frames showed.
      for (uint32_t k = 0; k < 24; ++k) {
        pc::poke8(0xA000, static_cast<uint16_t>(start + 80 * (7 + f % 50) + k),
                  static_cast<uint8_t>(f));
      }
    }
    if (c.dac_frame != 0 && f == c.dac_frame)
      VgaTest::set_dac(static_cast<uint8_t>(start), 63, 0, 0);
    m.idle_until(m.vga.next_retrace());
  }
}

const Case kCases[] = {
    {.name = "down a row a frame", .row_step = 1},
    {.name = "up two rows a frame", .row_step = -2, .base = 0x8000},
    {.name = "right a pixel a frame", .pixel_step = 1},
    {.name = "left three pixels a frame", .pixel_step = -3, .base = 0x2000},
    {.name = "diagonally", .row_step = 1, .pixel_step = 5},
    {.name = "diagonally back", .row_step = -1, .pixel_step = -2, .base = 0x6000},
    {.name = "pages flipped", .flip = true},
    {.name = "pages flipped while drawn into", .flip = true, .poke_every = 3},
    {.name = "scrolled while drawn into", .row_step = 1, .pixel_step = 1, .poke_every = 2},
    {.name = "a colour changed mid-scroll", .row_step = 1, .dac_frame = 17},
    {.name = "under a split screen", .row_step = 1, .pixel_step = 2, .split = 250},
    {.name = "a row a line", .row_step = 1, .pixel_step = 1, .scan_repeat = 1},
    {.name = "rows of four lines", .row_step = 1, .scan_repeat = 4},
    {.name = "round the 64K wrap", .row_step = 3, .pixel_step = 1, .base = 0xF000},
    // Whole rows: the pictures' lines slide (Picture::slide) as far as
    // their room allows.
    {.name = "down and back up", .row_step = 1, .turn = 25},
    {.name = "up three rows a frame and back", .row_step = -3, .base = 0x9000, .turn = 12},
    {.name = "a row a frame while drawn into", .row_step = 1, .poke_every = 1},
    {.name = "a row a frame above a split screen", .row_step = -1, .split = 250, .base = 0x4000},
    {.name = "twenty rows a frame", .row_step = 20},
    {.name = "thirty rows a frame", .row_step = -30, .base = 0xC000},
    {.name = "a row a frame round the 64K wrap", .row_step = 2, .base = 0xFC00},
};

class MovedLines : public ::testing::TestWithParam<Case> {};

TEST_P(MovedLines, ShowWhatTheLinesDrawnAgainShow) {
  const Case& c = GetParam();
  pc::MachineConfig off;
  off.shortcuts.moved_lines = false;
  auto a = std::make_unique<Rig>(pc::MachineConfig{});
  auto b = std::make_unique<Rig>(off);
  prepare(a->m, c);
  prepare(b->m, c);
  run(a->m, c);
  run(b->m, c);
  expect_same_run(a->m, a->frames, b->m, b->frames);
}

INSTANTIATE_TEST_SUITE_P(Scrolls, MovedLines, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
}  // namespace vga_test
