// Video BIOS answers that do not depend on the adapter model, and the
// program runner.
#include <gtest/gtest.h>

#include <array>

#include "pc/machine/machine.h"
#include "pc/machine/program.h"
#include "pc/pc.h"

namespace {

// A VGA answers with 1Ah in AL and display code 08h in BL. The EGA case expects both registers as
// they went in, AX still 1A00h and BX 0, which is how a program tells that the function is absent.
TEST(VideoBios, DisplayCombinationReportsVgaOrNothing) {
  struct Case {
    pc::Adapter adapter;
    uint16_t ax, bx;
  };
  const Case cases[] = {{pc::Adapter::Vga, 0x001A, 0x0008}, {pc::Adapter::Ega, 0x1A00, 0x0000}};
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.adapter = c.adapter;
    pc::Machine m(config);
    // The free functions below take no machine argument; the scope makes m the one they act on, so
    // it must come first.
    pc::MachineScope scope(m);
    pc::Regs r;
    r.ax = 0x1A00;
    pc::video_bios(r);
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(r.bx, c.bx);
  }
}

TEST(VideoBios, ModeSetRecordsTheModeInTheDataArea) {
  pc::Machine m;
  pc::MachineScope scope(m);
  EXPECT_EQ(pc::peek8(0x0040, 0x0049), 0x03) << "power-on leaves text mode";
  pc::Regs r;
  // 93h is mode 13h with bit 7 set, the request to keep video memory. The data area must hold the
  // mode without that bit.
  r.ax = 0x0093;
  pc::video_bios(r);
  EXPECT_EQ(pc::peek8(0x0040, 0x0049), 0x13);
}

// Reads one DAC entry: the index goes to the read index port, then three reads of 3C9h give red,
// green and blue in that order, each from 0 to 3Fh.
std::array<uint8_t, 3> dac_entry(uint8_t i) {
  pc::out8(0x3C7, i);
  const uint8_t r = pc::in8(0x3C9), g = pc::in8(0x3C9), b = pc::in8(0x3C9);
  return {r, g, b};
}

// The standard mode 13h table: sixteen text colours, sixteen greys, nine
// rings of 24 hues from blue round to blue, eight blacks.
TEST(VideoBios, Mode13hLoadsTheStandardPalette) {
  struct Entry {
    uint8_t index;
    std::array<uint8_t, 3> rgb;
  };
  // Ring n starts at 20h + 24 * n: 68h opens ring 3 and B0h ring 6, while F7h is the last hue of
  // ring 8, just before the blacks at F8h.
  const Entry entries[] = {
      {0x00, {0x00, 0x00, 0x00}}, {0x06, {0x2A, 0x15, 0x00}}, {0x07, {0x2A, 0x2A, 0x2A}},
      {0x08, {0x15, 0x15, 0x15}}, {0x0F, {0x3F, 0x3F, 0x3F}}, {0x10, {0x00, 0x00, 0x00}},
      {0x11, {0x05, 0x05, 0x05}}, {0x17, {0x18, 0x18, 0x18}}, {0x1F, {0x3F, 0x3F, 0x3F}},
      {0x20, {0x00, 0x00, 0x3F}}, {0x21, {0x10, 0x00, 0x3F}}, {0x22, {0x1F, 0x00, 0x3F}},
      {0x23, {0x2F, 0x00, 0x3F}}, {0x24, {0x3F, 0x00, 0x3F}}, {0x25, {0x3F, 0x00, 0x2F}},
      {0x28, {0x3F, 0x00, 0x00}}, {0x2C, {0x3F, 0x3F, 0x00}}, {0x30, {0x00, 0x3F, 0x00}},
      {0x34, {0x00, 0x3F, 0x3F}}, {0x37, {0x00, 0x10, 0x3F}}, {0x38, {0x1F, 0x1F, 0x3F}},
      {0x68, {0x00, 0x00, 0x1C}}, {0xB0, {0x00, 0x00, 0x10}}, {0xF7, {0x0B, 0x0C, 0x10}},
      {0xF8, {0x00, 0x00, 0x00}}, {0xFF, {0x00, 0x00, 0x00}},
  };
  for (uint8_t mode : {uint8_t{0x13}, uint8_t{0x93}}) {
    pc::Machine m;
    pc::MachineScope scope(m);
    pc::Regs r;
    r.ax = mode;
    pc::video_bios(r);
    for (const Entry& e : entries) {
      EXPECT_EQ(dac_entry(e.index), e.rgb)
          << "mode " << std::hex << int{mode} << " entry " << int{e.index};
    }
  }
}

// Text colour i is DAC entry (attribute palette register i); in mode 13h it
// is entry i.
TEST(VideoBios, TextModeColoursAreTheFirstSixteenOfMode13h) {
  pc::Machine m;
  pc::MachineScope scope(m);
  pc::Regs r;
  r.ax = 0x13;
  pc::video_bios(r);
  // Copied before the change to mode 03h, because that mode set may load the DAC anew.
  std::array<std::array<uint8_t, 3>, 16> graphics{};
  for (uint8_t i = 0; i < 16; ++i) graphics[i] = dac_entry(i);
  r.ax = 0x03;
  pc::video_bios(r);
  for (uint8_t i = 0; i < 16; ++i) {
    // Reading 3DAh resets the attribute controller's flip-flop, so that the next write to 3C0h is
    // taken as an index and not as data.
    pc::in8(0x3DA);
    pc::out8(0x3C0, i);
    const uint8_t entry = pc::in8(0x3C1);
    EXPECT_EQ(dac_entry(entry), graphics[i]) << "text colour " << int{i};
  }
}

void exits_with_three() {
  pc::program_exit(3);
}
// The port read gives the machine an access after the power-off; the run must end as PoweredOff,
// not Returned.
void powers_off() {
  pc::g_machine->power_off();
  pc::in8(0x3DA);
}
// Any failed check exits with 1, which the runner reports as Exited instead of Returned. The final
// 7 is left for the next run to trip over if the segment were not zeroed.
void uses_data_segment() {
  const pc::FarPtr a = pc::data_alloc(768);
  const pc::FarPtr b = pc::data_alloc(768);
  if (a.seg != pc::kDataSeg || b.off != 768 || pc::peek8(b) != 0) pc::program_exit(1);
  pc::poke8(b, 7);
}

TEST(ProgramRunner, ReportsHowTheProgramEnded) {
  pc::Machine m;
  EXPECT_EQ(pc::run_program(m, exits_with_three).end, pc::ProgramEnd::Exited);
  EXPECT_EQ(pc::run_program(m, exits_with_three).status, 3);
  EXPECT_EQ(pc::run_program(m, powers_off).end, pc::ProgramEnd::PoweredOff);
}

TEST(ProgramRunner, EachRunStartsAFreshZeroedDataSegment) {
  // Both runs share one machine, since a new one would hide memory or allocations carried over
  // from the first.
  pc::Machine m;
  EXPECT_EQ(pc::run_program(m, uses_data_segment).end, pc::ProgramEnd::Returned);
  EXPECT_EQ(pc::run_program(m, uses_data_segment).end, pc::ProgramEnd::Returned);
}

}  // namespace
