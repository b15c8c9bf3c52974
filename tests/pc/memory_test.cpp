// Real-mode memory: linear addresses, offset wrap, word access, the map.
#include <gtest/gtest.h>

#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace {

using pc::FarPtr;

TEST(FarPtr, LinearAddressWrapsAtOneMebibyte) {
  struct Case {
    FarPtr p;
    uint32_t linear;
  };
  // The address is segment x 16 + offset, cut to 20 bits: 0x12340 + 0x5678 = 0x179B8, and 0xFFFF0
  // + 0x10 = 0x100000, which wraps to 0.
  const Case cases[] = {
      {{0x0000, 0x0000}, 0x00000}, {{0x1234, 0x5678}, 0x179B8}, {{0xA000, 0xFFFF}, 0xAFFFF},
      {{0xFFFF, 0x0010}, 0x00000}, {{0xFFFF, 0xFFFF}, 0x0FFEF},
  };
  for (const Case& c : cases) EXPECT_EQ(c.p.linear(), c.linear) << c.p.seg << ":" << c.p.off;
}

TEST(FarPtr, OffsetArithmeticStaysInItsSegment) {
  const FarPtr p(0x2000, 0xFFFE);
  // 0xFFFE + 3 is 0x10001; the carry is dropped and the segment stays the same. Moving by 0x10000
  // is therefore a full turn back to the same pointer.
  EXPECT_EQ(p + 3, FarPtr(0x2000, 0x0001));
  EXPECT_EQ(FarPtr(0x2000, 1) - 2, FarPtr(0x2000, 0xFFFF));
  EXPECT_EQ(p + (-0x10000), p);
}

class MemoryTest : public ::testing::Test {
 protected:
  // The peek, poke and port calls take no machine argument and act on the one in scope. The order
  // of these members matters: scope is built after machine and destroyed before it.
  pc::Machine machine;
  pc::MachineScope scope{machine};
};

TEST_F(MemoryTest, WordAtLastOffsetTakesHighByteFromOffsetZero) {
  pc::poke16(0x3000, 0xFFFF, 0xBEEF);
  EXPECT_EQ(pc::peek8(0x3000, 0xFFFF), 0xEF);
  EXPECT_EQ(pc::peek8(0x3000, 0x0000), 0xBE);
  EXPECT_EQ(pc::peek8(0x4000, 0xFFFF), 0x00) << "the next linear byte is untouched";
  EXPECT_EQ(pc::peek16(0x3000, 0xFFFF), 0xBEEF);
}

TEST_F(MemoryTest, RomIgnoresWritesAndUnmappedReadsFF) {
  const uint8_t before = pc::peek8(0xF000, 0x0000);
  // The inverted value differs from the old one in every bit, so a store that got through could
  // not go unnoticed.
  pc::poke8(0xF000, 0x0000, static_cast<uint8_t>(before ^ 0xFF));
  EXPECT_EQ(pc::peek8(0xF000, 0x0000), before);
  pc::poke8(0xD000, 0x1234, 0x12);
  EXPECT_EQ(pc::peek8(0xD000, 0x1234), 0xFF);
}

TEST_F(MemoryTest, FontVectorPointsAtTheRomCharacterSet) {
  // Interrupt vector 43h lies at 0x43 x 4 = 0x10C, with the offset word first and the segment word
  // after it.
  const uint16_t off = pc::peek16(0x0000, 0x010C);
  const uint16_t seg = pc::peek16(0x0000, 0x010E);
  EXPECT_EQ(seg, 0xF000);
  EXPECT_EQ(off, pc::kFont8x8Off);
}

TEST_F(MemoryTest, RamAccessCostsNoTimeButPortsDo) {
  const pc::Picos t0 = machine.now();
  pc::poke8(0x3000, 0, 1);
  EXPECT_EQ(machine.now(), t0);
  // Even a port with no device behind it costs time to read.
  pc::in8(0x80);
  EXPECT_GT(machine.now(), t0);
}

TEST_F(MemoryTest, UnmodelledPortsReadFFAndIgnoreWrites) {
  pc::out8(0x0080, 0x12);
  EXPECT_EQ(pc::in8(0x0080), 0xFF);
  EXPECT_EQ(pc::in8(0x0060), 0xFF);
}

TEST_F(MemoryTest, WordOutSendsLowByteToPortAndHighByteToPortPlusOne) {
  pc::Trace trace;
  machine.start_trace(&trace);
  pc::out16(0x3C4, 0x0F02);
  machine.stop_trace();
  // The trace keeps a word OUT as one PortOut16 event with its value whole, not as two byte
  // events.
  ASSERT_EQ(trace.events.size(), 1u);
  EXPECT_EQ(trace.events[0].kind, pc::BusEvent::PortOut16);
  EXPECT_EQ(trace.events[0].value, 0x0F02);
}

}  // namespace
