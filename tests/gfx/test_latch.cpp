// Latch loading: its exact register traffic.
#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "trace_screen.h"

using namespace wxl_test;
using E = pc::BusEvent;

namespace {

class LatchTrafficTest : public ::testing::Test {
 protected:
  void SetUp() override { set_state_320x200(); }
  std::vector<E> record(void (*call)()) {
    pc::Trace t;
    machine_.start_trace(&t);
    call();
    machine_.stop_trace();
    return t.events;
  }
  pc::Machine machine_;
  pc::MachineScope scope_{machine_};
};

// The load, with `rotate` and `mask` the values the adapter reads back.
std::vector<E> load_traffic(uint8_t value, uint8_t rotate, uint8_t mask) {
  const pc::FarPtr scratch(0xA000, 0xFFFF);
  // The read of the scratch byte returns the value just written to it.
  return {{E::PortOut8, 0x3CE, {}, 3},       {E::PortIn, 0x3CF, {}, rotate},
          {E::PortOut8, 0x3CF, {}, 0},       {E::PortOut8, 0x3CE, {}, 8},
          {E::PortIn, 0x3CF, {}, mask},      {E::PortOut8, 0x3CF, {}, 0xFF},
          {E::PortOut8, 0x3C4, {}, 2},       {E::PortOut8, 0x3C5, {}, 0x0F},
          {E::MemWrite8, 0, scratch, value}, {E::MemRead8, 0, scratch, value},
          {E::PortOut8, 0x3CE, {}, 3},       {E::PortOut8, 0x3CF, {}, rotate},
          {E::PortOut8, 0x3CE, {}, 8},       {E::PortOut8, 0x3CF, {}, mask}};
}

TEST_F(LatchTrafficTest, LoadSavesSetsAndRestoresInOrder) {
  // Data Rotate 08h (AND) and Bit Mask 7Eh before the load.
  pc::out16(0x3CE, 0x0803);
  pc::out16(0x3CE, 0x7E08);
  auto got = record([] { load_latches(0x1A5); });
  EXPECT_EQ(got, load_traffic(0xA5, 0x08, 0x7E));

  got = record([] { set_latch_mask(0x10F, 0x20); });
  auto want = load_traffic(0x20, 0x08, 0x7E);
  want.push_back({E::PortOut8, 0x3CE, {}, 8});
  want.push_back({E::PortOut8, 0x3CF, {}, 0x0F});
  EXPECT_EQ(got, want);

  got = record([] { set_latch_logic(0x10, 0x03, 0x77); });
  want = load_traffic(0x77, 0x08, 0x0F);
  want.push_back({E::PortOut8, 0x3CE, {}, 3});
  want.push_back({E::PortOut8, 0x3CF, {}, 0x13});
  EXPECT_EQ(got, want);
}

}  // namespace
