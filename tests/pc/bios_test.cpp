// Video BIOS answers that do not depend on the adapter model, and the
// program runner.
#include <gtest/gtest.h>

#include "pc/machine/program.h"
#include "pc/pc.h"

namespace {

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
  r.ax = 0x0093;
  pc::video_bios(r);
  EXPECT_EQ(pc::peek8(0x0040, 0x0049), 0x13);
}

void exits_with_three() {
  pc::program_exit(3);
}
void powers_off() {
  pc::g_machine->power_off();
  pc::in8(0x3DA);
}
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
  pc::Machine m;
  EXPECT_EQ(pc::run_program(m, uses_data_segment).end, pc::ProgramEnd::Returned);
  EXPECT_EQ(pc::run_program(m, uses_data_segment).end, pc::ProgramEnd::Returned);
}

}  // namespace
