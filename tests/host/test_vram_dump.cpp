// The --dump-vram layout: planes, DAC and register files at their offsets.
#include <gtest/gtest.h>

#include "host/vram_dump.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace {

TEST(VramDump, PlanesDacAndRegistersAtTheirOffsets) {
  pc::Machine m;
  pc::MachineScope scope(m);
  pc::Regs r;
  r.ax = 0x0013;
  pc::video_bios(r);
  // Chain-4: byte at A000h:0005h is plane 1 at offset 4 (address bits 0-1
  // pick the plane).
  pc::poke8(0xA000, 5, 0x77);
  // DAC entry 7 set to (1, 2, 3).
  pc::out8(0x3C8, 7);
  pc::out8(0x3C9, 1);
  pc::out8(0x3C9, 2);
  pc::out8(0x3C9, 3);
  // Sequencer Map Mask = 0Ah.
  pc::out16(0x3C4, 0x0A02);
  const std::vector<uint8_t> d = host::vram_dump(m);
  ASSERT_EQ(d.size(), host::kVramDumpBytes);
  EXPECT_EQ(d[0x10000 + 4], 0x77);
  EXPECT_EQ(d[0x40000 + 21], 1);
  EXPECT_EQ(d[0x40000 + 22], 2);
  EXPECT_EQ(d[0x40000 + 23], 3);
  EXPECT_EQ(d[0x40300], 0x63) << "Miscellaneous Output of mode 13h";
  EXPECT_EQ(d[0x40301 + 2], 0x0A) << "Map Mask";
  EXPECT_EQ(d[0x40306 + 0x09], 0x41) << "CRTC Maximum Scan Line of mode 13h";
  EXPECT_EQ(d[0x4031F + 5], 0x40) << "GC Mode of mode 13h";
  EXPECT_EQ(d[0x40328 + 0x10], 0x41) << "attribute Mode Control of mode 13h";
  EXPECT_EQ(d[0x4033D], 0xFF) << "PEL mask";
  EXPECT_EQ(d[0x4033E], 2) << "sequencer index";
  EXPECT_EQ(d[0x4033E + 5], 8) << "DAC write index after three components";
}

}  // namespace
