// Lines kept through colour changes they do not show (Shortcuts::
// unused_colors): a text screen whose DAC, PEL mask, palette and memory
// change between and within frames gives the same pictures as the scan-out
// that draws every line again after any colour change.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using pc::vga::AttrReg;
using pc::vga::SeqReg;

using Rig = RecordedMachine;

// Text mode 03h: row 2 shows ten letters yellow (attribute colour 14, DAC
// entry 3Eh) on blue (colour 1, DAC entry 01h); every other cell is a space
// in grey on black (colours 7 and 0, DAC entries 07h and 00h).
void prepare(pc::Machine& m) {
  pc::MachineScope scope(m);
  VgaTest::set_mode(0x03);
  for (uint16_t k = 0; k < 10; ++k) {
    const uint16_t cell = 2 * 80 + 10 + k;
    pc::poke8(0xB800, static_cast<uint16_t>(2 * cell), static_cast<uint8_t>('A' + k));
    pc::poke8(0xB800, static_cast<uint16_t>(2 * cell + 1), 0x1E);
  }
}

uint8_t level(uint32_t f) {
  return static_cast<uint8_t>((f * 9) & 63);
}

struct Case {
  const char* name;
  void (*change)(uint32_t frame);  // made before each frame
  uint32_t line;                   // ... as the beam reaches this line (0: in the retrace)
  bool shows;                      // the pictures change from frame to frame
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"a colour no cell shows", [](uint32_t f) { VgaTest::set_dac(0x30, level(f), 0, 0); }, 0,
     false},
    {"the foreground of spaces", [](uint32_t f) { VgaTest::set_dac(0x07, level(f), 9, 9); }, 0,
     false},
    {"the letters' foreground", [](uint32_t f) { VgaTest::set_dac(0x3E, level(f), 0, 0); }, 0,
     true},
    {"the letters' foreground as the beam draws them",
     [](uint32_t f) { VgaTest::set_dac(0x3E, 0, level(f), 0); }, 40, true},
    {"the letters' foreground below the beam",
     [](uint32_t f) { VgaTest::set_dac(0x3E, 0, 0, level(f)); }, 200, true},
    {"the background of spaces", [](uint32_t f) { VgaTest::set_dac(0x00, 0, level(f), 0); }, 0,
     true},
    {"the background of spaces mid-frame",
     [](uint32_t f) { VgaTest::set_dac(0x00, level(f), 0, 0); }, 150, true},
    {"changed and changed back",
     [](uint32_t f) { VgaTest::set_dac(0x3E, (f & 1) ? 63 : 0, 63, 21); }, 0, true},
    {"the PEL mask", [](uint32_t f) { pc::out8(pc::vga::kDacPelMask, (f & 1) ? 0x0F : 0xFF); }, 0,
     true},
    {"a palette register",
     [](uint32_t f) { VgaTest::attr(AttrReg::kPaletteSource | 0x00, static_cast<uint8_t>(f & 7)); },
     0, true},
    // A store in the same frame as a colour no line shows: the store's
    // line is drawn again.
    {"a letter written with an unseen colour",
     [](uint32_t f) {
       VgaTest::set_dac(0x30, level(f), 0, 0);
       pc::poke8(0xB800, static_cast<uint16_t>(2 * (12 * 80 + f)), static_cast<uint8_t>('a' + f));
     },
     0, true},
    // ... into the row the beam is in: its next line is drawn next.
    {"a letter written before an unseen colour",
     [](uint32_t f) {
       pc::poke8(0xB800, static_cast<uint16_t>(2 * (6 * 80 + f)), '#');
       VgaTest::set_dac(0x30, level(f), 0, 0);
     },
     100, true},
    // The screen turned off: black lines show no colour at all.
    {"colours of a screen turned off and on",
     [](uint32_t f) {
       // (Mode 03h's 9-dot cells: bit 0 clear.)
       VgaTest::seq(SeqReg::ClockingMode, (f % 4 == 1 || f % 4 == 2) ? 0x20 : 0x00);
       VgaTest::set_dac(0x00, level(f), 0, 0);
     },
     0, true},
};

class UnusedColors : public ::testing::TestWithParam<Case> {};

TEST_P(UnusedColors, ShowWhatDrawingEveryLineAgainShows) {
  const Case& c = GetParam();
  pc::MachineConfig off;
  off.shortcuts.unused_colors = false;
  auto a = std::make_unique<Rig>(pc::MachineConfig{});
  auto b = std::make_unique<Rig>(off);
  for (Rig* r : {a.get(), b.get()}) {
    prepare(r->m);
    pc::MachineScope scope(r->m);
    for (uint32_t f = 0; f < 12; ++f) {
      r->m.idle_until(r->m.vga.next_retrace());
      if (c.line != 0) {
        r->m.idle_until(r->m.vga.next_frame_start() + r->m.vga.timing().span(c.line, 0));
      }
      c.change(f);
    }
    r->m.idle_until(r->m.vga.next_retrace());
  }
  expect_same_run(a->m, a->frames, b->m, b->frames);
  // The case shows what it is meant to (or nothing at all): the last three
  // pictures, each after a change.
  const auto& shots = a->frames.shots;
  ASSERT_GE(shots.size(), 4u);
  const size_t n = shots.size();
  const bool changes = shots[n - 1].rgb != shots[n - 2].rgb || shots[n - 2].rgb != shots[n - 3].rgb;
  EXPECT_EQ(changes, c.shows);
  EXPECT_EQ(shots[n - 1].frame.width, 720);
}

INSTANTIATE_TEST_SUITE_P(TextScreens, UnusedColors, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
}  // namespace vga_test
