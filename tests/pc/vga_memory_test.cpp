// Display memory through the window: write modes 0-3 with rotate, logical
// function, Set/Reset, Bit Mask and Map Mask; read modes 0 and 1; latches;
// chain-4 and odd/even addressing; what the BIOS mode sets leave in memory.
#include <gtest/gtest.h>

#include "pc/memory/memory_map.h"
#include "vga_fixture.h"

namespace vga_test {
namespace {

class VgaMemory : public VgaTest {
 protected:
  void SetUp() override { set_unchained(); }
  // Latches = the four bytes at `off`, by a read.
  void load_latches(uint16_t off) { pc::peek8(0xA000, off); }
};

TEST_F(VgaMemory, WriteMode0RotatesCombinesAndMasksAgainstTheLatches) {
  struct Case {
    uint8_t rotate;  // Data Rotate register
    uint8_t bit_mask;
    uint8_t cpu;
    uint32_t expect;
  };
  // Latches: plane 0 = 55h, 1 = AAh, 2 = 00h, 3 = FFh.
  const Case cases[] = {
      {0x00, 0xFF, 0x3C, 0x3C3C3C3Cu},  // replace
      {0x08, 0xFF, 0x3C, 0x3C002814u},  // AND
      {0x10, 0xFF, 0x3C, 0xFF3CBE7Du},  // OR
      {0x18, 0xFF, 0x3C, 0xC33C9669u},  // XOR
      {0x01, 0xFF, 0x81, 0xC0C0C0C0u},  // rotate right 1
      {0x04, 0xFF, 0x12, 0x21212121u},  // rotate right 4
      {0x00, 0x0F, 0x3C, 0xFC0CAC5Cu},  // Bit Mask: high nibble from latches
      {0x00, 0x00, 0x3C, 0xFF00AA55u},  // Bit Mask 0: latches unchanged
      {0x1B, 0xF0, 0x21, 0xDF208A75u},  // XOR with 21h rotated 3 (24h), high nibble only
  };
  for (const Case& c : cases) {
    fill(100, 0x55, 0xAA, 0x00, 0xFF);
    load_latches(100);
    gc(0x03, c.rotate);
    gc(0x08, c.bit_mask);
    pc::poke8(0xA000, 200, c.cpu);
    EXPECT_EQ(word_at(200), c.expect)
        << std::hex << "rotate " << int{c.rotate} << " mask " << int{c.bit_mask};
    gc(0x03, 0x00);
    gc(0x08, 0xFF);
  }
}

TEST_F(VgaMemory, SetResetReplacesTheCpuByteOnEnabledPlanes) {
  gc(0x00, 0x05);  // Set/Reset: planes 0 and 2 all ones
  gc(0x01, 0x03);  // enabled for planes 0 and 1
  pc::poke8(0xA000, 10, 0x3C);
  EXPECT_EQ(word_at(10), 0x3C3C00FFu) << "plane 1 reset, 2 and 3 take the CPU byte";
  gc(0x01, 0x00);
}

TEST_F(VgaMemory, WriteMode1StoresTheLatchesUnderTheMapMask) {
  fill(5, 0x11, 0x22, 0x33, 0x44);
  gc(0x05, 0x41);
  load_latches(5);
  gc(0x08, 0x00);  // Bit Mask does not apply in write mode 1
  seq(0x02, 0x0B);
  pc::poke8(0xA000, 6, 0x99);
  EXPECT_EQ(word_at(6), 0x44002211u);
}

TEST_F(VgaMemory, WriteMode2SpreadsColourBitsThroughTheBitMask) {
  fill(7, 0xFF, 0x00, 0xFF, 0x00);
  load_latches(7);
  gc(0x05, 0x42);
  gc(0x08, 0x3C);
  pc::poke8(0xA000, 7, 0x0A);  // planes 1 and 3 set, 0 and 2 clear
  EXPECT_EQ(word_at(7), 0x3CC33CC3u);
}

TEST_F(VgaMemory, WriteMode3MasksSetResetWithTheRotatedCpuByte) {
  fill(9, 0x00, 0x00, 0xFF, 0xFF);
  load_latches(9);
  gc(0x05, 0x43);
  gc(0x00, 0x03);  // planes 0, 1 set; 2, 3 reset
  gc(0x03, 0x02);  // rotate right 2
  gc(0x08, 0xF0);
  pc::poke8(0xA000, 9, 0xC3);  // rotated: F0h, AND Bit Mask: F0h
  EXPECT_EQ(word_at(9), 0x0F0FF0F0u);
}

// Every write mode under every function, rotation, Set/Reset and Bit Mask,
// against the data sheet's description bit by bit: the ALU input per plane
// (the rotated CPU byte, Set/Reset where enabled, the colour bit in mode 2,
// Set/Reset in mode 3), the function with the latch, then the Bit Mask (in
// mode 3 ANDed with the rotated CPU byte) choosing between it and the latch;
// mode 1 stores the latches.
TEST_F(VgaMemory, EveryWriteModeAndFunctionMatchesThePlaneByPlaneRule) {
  struct Setup {
    uint8_t rotate, set_reset, enable, bit_mask;
  };
  const Setup setups[] = {
      {0, 0x00, 0x00, 0xFF}, {3, 0x05, 0x06, 0x0F}, {7, 0x0A, 0x0F, 0x5A}, {1, 0x0C, 0x09, 0xE7}};
  const uint8_t latch[4] = {0x55, 0xAA, 0x0F, 0xF0};
  const uint8_t cpus[] = {0x00, 0xFF, 0x81, 0x3C, 0x6B};
  auto plane_rule = [&](uint8_t mode, uint8_t function, const Setup& s, uint8_t cpu, uint32_t p) {
    const uint8_t l = latch[p];
    if (mode == 1) return l;
    const uint8_t rotated = static_cast<uint8_t>((cpu >> s.rotate) | (cpu << ((8 - s.rotate) & 7)));
    const uint8_t sr = (s.set_reset >> p) & 1u ? 0xFF : 0x00;
    uint8_t data = rotated;
    uint8_t mask = s.bit_mask;
    if (mode == 0 && ((s.enable >> p) & 1u)) data = sr;
    if (mode == 2) data = (cpu >> p) & 1u ? 0xFF : 0x00;
    if (mode == 3) {
      data = sr;
      mask &= rotated;
    }
    switch (function) {
      case 1: data &= l; break;
      case 2: data |= l; break;
      case 3: data ^= l; break;
      default: break;
    }
    return static_cast<uint8_t>((data & mask) | (l & ~mask));
  };
  for (uint8_t mode = 0; mode < 4; ++mode) {
    for (uint8_t function = 0; function < 4; ++function) {
      for (const Setup& s : setups) {
        for (const uint8_t cpu : cpus) {
          fill(300, latch[0], latch[1], latch[2], latch[3]);
          load_latches(300);
          gc(0x05, static_cast<uint8_t>(0x40 | mode));
          gc(0x03, static_cast<uint8_t>((function << 3) | s.rotate));
          gc(0x00, s.set_reset);
          gc(0x01, s.enable);
          gc(0x08, s.bit_mask);
          pc::poke8(0xA000, 301, cpu);
          uint32_t expect = 0;
          for (uint32_t p = 0; p < 4; ++p)
            expect |= uint32_t{plane_rule(mode, function, s, cpu, p)} << (8 * p);
          EXPECT_EQ(word_at(301), expect) << "mode " << int{mode} << " function " << int{function}
                                          << " rotate " << int{s.rotate} << " cpu " << int{cpu};
          gc(0x05, 0x40);
          gc(0x03, 0x00);
          gc(0x01, 0x00);
          gc(0x08, 0xFF);
        }
      }
    }
  }
}

TEST_F(VgaMemory, MapMaskZeroWritesNothingAndAWriteLeavesTheLatches) {
  fill(3, 1, 2, 3, 4);
  load_latches(3);
  seq(0x02, 0x00);
  pc::poke8(0xA000, 3, 0xEE);
  seq(0x02, 0x0F);
  EXPECT_EQ(word_at(3), 0x04030201u);
  pc::poke8(0xA000, 4, 0xEE);
  EXPECT_EQ(vga().latches(), 0x04030201u);
}

TEST_F(VgaMemory, ReadMode0ReturnsTheSelectedPlaneAndLoadsAllLatches) {
  fill(0xFFFF, 0x10, 0x20, 0x30, 0x40);
  for (uint8_t p = 0; p < 4; ++p) {
    gc(0x04, p);
    EXPECT_EQ(pc::peek8(0xA000, 0xFFFF), 0x10 * (p + 1));
    EXPECT_EQ(vga().latches(), 0x40302010u);
  }
}

TEST_F(VgaMemory, ReadMode1ComparesColoursOfTheCaredPlanes) {
  // Pixel bits (planes 3..0): bit 7 = 1111, bit 6 = 0101, bit 0 = 0101.
  fill(20, 0xC1, 0x80, 0xC1, 0x80);
  gc(0x05, 0x48);
  gc(0x02, 0x05);
  gc(0x07, 0x0F);
  EXPECT_EQ(pc::peek8(0xA000, 20), 0x41);
  gc(0x07, 0x05);  // planes 1 and 3 do not care
  EXPECT_EQ(pc::peek8(0xA000, 20), 0xC1);
  gc(0x07, 0x00);
  EXPECT_EQ(pc::peek8(0xA000, 20), 0xFF) << "nothing to compare: all match";
}

TEST_F(VgaMemory, Chain4PicksThePlaneByTheLowAddressBits) {
  seq(0x04, 0x0E);
  for (uint16_t a = 0; a < 8; ++a)
    pc::poke8(0xA000, static_cast<uint16_t>(1000 + a), static_cast<uint8_t>(0xA0 + a));
  EXPECT_EQ(word_at(1000), 0xA3A2A1A0u);
  EXPECT_EQ(word_at(1004), 0xA7A6A5A4u);
  EXPECT_EQ(pc::peek8(0xA000, 1006), 0xA6);
  seq(0x02, 0x0B);  // plane 2 disabled
  pc::poke8(0xA000, 1002, 0x00);
  pc::poke8(0xA000, 1003, 0x00);
  EXPECT_EQ(word_at(1000), 0x00A2A1A0u);
}

TEST_F(VgaMemory, OddEvenSendsEvenAddressesToPlane0AndOddToPlane1) {
  set_mode(0x03);
  pc::poke8(0xB800, 160, 'W');
  pc::poke8(0xB800, 161, 0x1E);
  EXPECT_EQ(vga().plane_byte(0, 160), 'W');
  EXPECT_EQ(vga().plane_byte(1, 160), 0x1E);
  EXPECT_EQ(vga().plane_byte(0, 161), 0);
  EXPECT_EQ(pc::peek8(0xB800, 160), 'W');
  EXPECT_EQ(pc::peek8(0xB800, 161), 0x1E);
}

TEST_F(VgaMemory, TextModeSetLoadsTheFontIntoPlane2AndClearsTheScreen) {
  set_mode(0x03);
  const uint8_t* rom = m.ram() + (uint32_t{pc::kRomSeg} << 4) + pc::kFont8x16Off;
  for (uint32_t code : {0x41u, 0xDBu}) {
    for (uint32_t row = 0; row < 16; ++row) {
      EXPECT_EQ(vga().plane_byte(2, code * 32 + row), rom[code * 16 + row]);
    }
    EXPECT_EQ(vga().plane_byte(2, code * 32 + 16), 0);
  }
  EXPECT_EQ(pc::peek16(0xB800, 0), 0x0720);
  EXPECT_EQ(pc::peek16(0xB800, 2 * 1999), 0x0720);
}

TEST_F(VgaMemory, WildOffsetsAndWriteModesStayInsideThePlanes) {
  gc(0x06, 0x00);  // 128K window
  for (uint8_t mode = 0; mode < 4; ++mode) {
    gc(0x05, mode);
    for (uint32_t lin = 0xA0000; lin < 0xC0000; lin += 0x3FFF) {
      pc::poke8(pc::FarPtr(static_cast<uint16_t>(lin >> 4), static_cast<uint16_t>(lin & 15)), 0xA5);
    }
  }
  pc::poke8(0xB000, 0xFFFF, 0x5A);
  gc(0x05, 0x00);
  EXPECT_EQ(pc::peek8(0xA000, 0xFFFF), pc::peek8(0xB000, 0xFFFF));
}

}  // namespace
}  // namespace vga_test
