// The porting layer (pc/dos.h) against the PC: ports, far pointers, block
// fills and copies, the BIOS calls, the console keys and delay, each family
// checked by what the machine's registers, memory, keyboard and clock show.
#include "pc/dos.h"

#include <gtest/gtest.h>

#include "pc/machine/machine.h"
#include "pc/rom/font_rom.h"
#include "pc/vga/ports.h"

using namespace dos;

namespace {

class DosTest : public ::testing::Test {
 protected:
  pc::Machine m;
  pc::MachineScope scope{m};

  void mode_13h_unchained() {
    REGS r{};
    r.x.ax = 0x0013;
    int86(0x10, &r, &r);
    outpw(pc::vga::kSeqIndex, 0x0604);  // chain-4 off
  }
};

TEST_F(DosTest, PortsReachTheRegistersAndWordsGoLowByteFirst) {
  mode_13h_unchained();
  struct Case {
    uint16_t index_port;
    uint8_t index, value;
  };
  // Map Mask, Graphics Controller Bit Mask, CRTC Offset.
  for (const Case c : {Case{0x3C4, 0x02, 0x05}, Case{0x3CE, 0x08, 0x3C}, Case{0x3D4, 0x13, 0x2D}}) {
    const uint16_t data_port = static_cast<uint16_t>(c.index_port + 1);
    EXPECT_EQ(outp(c.index_port, c.index), c.index);
    outp(data_port, c.value);
    EXPECT_EQ(inp(data_port), c.value) << std::hex << c.index_port;
    // One word: index to the port, value to port + 1; read back as a word.
    outpw(c.index_port, static_cast<unsigned>(c.index | (c.value ^ 0x03) << 8));
    EXPECT_EQ(inpw(c.index_port), static_cast<unsigned>(c.index | (c.value ^ 0x03) << 8));
  }
  EXPECT_EQ(inp(0x0211), 0xFF) << "an unmodelled port";
}

TEST_F(DosTest, FarPointersReadAndWriteTheMachineAndWrapInTheirSegment) {
  Far<uint8_t> p = MK_FP(0x1234, 0xFFFE);
  EXPECT_EQ(FP_SEG(p), 0x1234);
  EXPECT_EQ(FP_OFF(p), 0xFFFE);
  p[0] = 0x11;
  p[1] = 0x22;
  p[2] = 0x33;  // 1234:0000, not 1235:0000
  EXPECT_EQ(pc::peek8(0x1234, 0xFFFF), 0x22);
  EXPECT_EQ(pc::peek8(0x1234, 0x0000), 0x33);
  EXPECT_EQ(FP_OFF(p + 2), 0x0000);
  EXPECT_EQ(static_cast<uint8_t>(*++p), 0x22);
  // Words step two bytes and store low byte first.
  Far<uint16_t> w(MK_FP(0x2000, 0x0010));
  w[1] = 0xBEEF;
  EXPECT_EQ(pc::peek8(0x2000, 0x0012), 0xEF);
  EXPECT_EQ(pc::peek8(0x2000, 0x0013), 0xBE);
  EXPECT_EQ(static_cast<uint16_t>(w[1]), 0xBEEF);
  // Into display memory: the planes Map Mask enables.
  mode_13h_unchained();
  outpw(0x3C4, 0x0A02);  // planes 1 and 3
  MK_FP(0xA000, 100)[0] = 0x5A;
  for (uint32_t plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(m.vga.plane_byte(plane, 100), plane % 2 == 1 ? 0x5A : 0x00) << plane;
  }
}

TEST_F(DosTest, FillsAndCopiesAreTheStringInstructions) {
  // An odd count: the first byte alone, then words; the byte after stays.
  const Far<uint8_t> block = MK_FP(0x3000, 0x0001);
  block[7] = 0x99;
  EXPECT_EQ(_fmemset(block, 0x1C7, 7), block);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<uint8_t>(block[i]), 0xC7) << i;
  EXPECT_EQ(static_cast<uint8_t>(block[7]), 0x99);
  _fmemcpy(MK_FP(0x3000, 0x0100), block, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(pc::peek8(0x3000, static_cast<uint16_t>(0x100 + i)), i < 7 ? 0xC7 : 0x99);
  }
  // In display memory in write mode 1 the copy moves all four planes
  // through the latches.
  mode_13h_unchained();
  for (uint8_t plane = 0; plane < 4; ++plane) {
    outpw(0x3C4, static_cast<unsigned>(0x02 | (1 << plane) << 8));
    _fmemset(MK_FP(0xA000, 0), 0x10 + plane, 16);
  }
  outpw(0x3C4, 0x0F02);
  outpw(0x3CE, 0x4105);  // write mode 1 (256-colour shift bit kept)
  _fmemcpy(MK_FP(0xA000, 0x8000), MK_FP(0xA000, 0), 16);
  for (uint32_t plane = 0; plane < 4; ++plane) {
    EXPECT_EQ(m.vga.plane_byte(plane, 0x800F), 0x10 + plane) << plane;
  }
}

TEST_F(DosTest, VideoBiosSetsModesReportsTheVgaAndNamesTheFonts) {
  REGS r{};
  r.x.ax = 0x1A00;
  int86(0x10, &r, &r);
  EXPECT_EQ(r.h.al, 0x1A);
  EXPECT_EQ(r.h.bl, 0x08);
  r.x.ax = 0x0013;
  int86(0x10, &r, &r);
  outp(0x3C4, 0x04);
  EXPECT_EQ(inp(0x3C5) & 0x08, 0x08) << "chain-4 on in mode 13h";

  const Far<uint8_t> vector_font = bios_font(0x01);
  EXPECT_EQ(FP_SEG(vector_font), pc::peek16(0, 0x010E));
  EXPECT_EQ(FP_OFF(vector_font), pc::peek16(0, 0x010C));
  const Far<uint8_t> rom8 = bios_font(0x03), rom16 = bios_font(0x06);
  for (int i = 0; i < 8 * 256; i += 97) EXPECT_EQ(rom8[i], pc::kFont8x8[i]) << i;
  for (int i = 0; i < 16 * 256; i += 97) EXPECT_EQ(rom16[i], pc::kFont8x16[i]) << i;
  EXPECT_EQ(bios_font(0x02), MK_FP(0, 0));
}

TEST_F(DosTest, KeyboardBiosGivesWholeKeysAndPeeksWithoutTaking) {
  REGS r{};
  r.h.ah = 0x01;
  int86(0x16, &r, &r);
  EXPECT_EQ(r.x.flags & kZeroFlag, kZeroFlag) << "no key waiting";
  m.keyboard.push('a', 0x1E);
  m.keyboard.push(0, 0x48);  // Up
  for (const int expected : {0x1E61, 0x4800}) {
    r = REGS{};
    r.h.ah = 0x01;
    EXPECT_EQ(int86(0x16, &r, &r), expected);
    EXPECT_EQ(r.x.flags & kZeroFlag, 0);
    r.h.ah = 0x00;
    EXPECT_EQ(int86(0x16, &r, &r), expected);
  }
  r.h.ah = 0x01;
  int86(0x16, &r, &r);
  EXPECT_EQ(r.x.flags & kZeroFlag, kZeroFlag);
}

TEST_F(DosTest, ConsoleKeysComeAsCodesExtendedOnesAsZeroThenScanCode) {
  EXPECT_EQ(kbhit(), 0);
  m.keyboard.push('x', 0x2D);
  m.keyboard.push(0, 0x3B);  // F1
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(kbhit(), 1) << "kbhit does not take the key";
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(kbhit(), 1) << "the scan code still waits";
  EXPECT_EQ(getch(), 0x3B);
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(DosTest, DelayRunsVirtualTimeAndTheFramesInIt) {
  const pc::Picos start = m.now();
  const uint64_t frames = m.frames_delivered();
  delay(1000);
  EXPECT_EQ(m.now() - start, pc::kPicosPerSecond);
  // Text mode runs at about 70 Hz.
  EXPECT_NEAR(static_cast<double>(m.frames_delivered() - frames), 70.0, 1.0);
  delay(0);
  EXPECT_EQ(m.now() - start, pc::kPicosPerSecond);
}

}  // namespace
