// A machine's saved state: a copy taken mid-run and copied back runs on
// exactly as the original did, frames, beam, memory, heap and keys alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vga_fixture.h"

namespace {

using vga_test::FrameRecorder;
using vga_test::VgaTest;

// Everything a run shows: Input Status reads, frames (time and pixels),
// display memory read back, heap, keys, clock.
struct Observed {
  std::vector<uint8_t> status;
  std::vector<uint64_t> frame_times;
  std::vector<std::vector<uint32_t>> pictures;
  std::vector<uint8_t> memory;
  uint32_t blocks = 0;
  std::vector<uint8_t> keys;
  pc::Picos end = 0;
  bool operator==(const Observed&) const = default;
};

class SavedState : public VgaTest {
 protected:
  // Work that touches every part of the machine: pixels written mid-frame
  // (armed beam, stamps, repeated rows), a DAC entry, a panning change, heap
  // blocks and their bytes, keys, then frames with polls between them.
  static Observed run_on(pc::Machine& m, FrameRecorder& rec) {
    pc::MachineScope in_m(m);
    rec.shots.clear();
    Observed o;
    const pc::FarPtr block = pc::heap_alloc(300);
    for (uint16_t i = 0; i < 300; ++i) pc::poke8(block + i, static_cast<uint8_t>(i * 7));
    for (uint16_t i = 0; i < 2000; i += 3) {
      pc::out16(0x3C4, static_cast<uint16_t>(((1u << (i & 3)) << 8) | 0x02));
      pc::poke8(pc::FarPtr(0xA000, static_cast<uint16_t>(i * 41)), static_cast<uint8_t>(i));
      if (i % 300 == 0) o.status.push_back(pc::in8(0x3DA));
    }
    set_dac(5, 63, 10, 20);
    m.keyboard.push('q', 0x10);
    for (int f = 0; f < 3; ++f) {
      m.idle_until(m.vga.next_retrace());
      o.status.push_back(pc::in8(0x3DA));
      pc::poke8(pc::FarPtr(0xA000, static_cast<uint16_t>(f * 1000 + 17)), 5);
    }
    for (const auto& s : rec.shots) {
      o.frame_times.push_back(s.frame.time);
      o.pictures.push_back(s.rgb);
    }
    for (uint16_t off = 0; off < 4000; off += 13) o.memory.push_back(pc::peek8(block + off % 300));
    o.memory.push_back(m.vga.plane_byte(2, 3 * 41 * 2));
    o.blocks = m.heap.blocks_in_use();
    while (m.key_waiting()) o.keys.push_back(m.key_read());
    o.end = m.now();
    return o;
  }

  // A machine in unchained mode 13h, part way into a frame, with a heap block
  // and a key already typed: the state that is saved.
  static void prepare(pc::Machine& m) {
    pc::MachineScope in_m(m);
    set_unchained();
    set_dac(1, 10, 20, 30);
    for (uint16_t i = 0; i < 320; ++i) pc::poke8(pc::FarPtr(0xA000, i), static_cast<uint8_t>(i));
    static_cast<void>(pc::heap_alloc(100));
    m.keyboard.push('a', 0x1E);
    m.idle_until(m.vga.next_retrace());
    m.idle_until(m.now() + m.vga.timing().span(90, 3));
  }
};

TEST_F(SavedState, PutBackRunsExactlyAsTheOriginalDid) {
  FrameRecorder rec;
  pc::Machine& live = m;
  live.set_host(&rec);
  prepare(live);
  pc::Machine saved;
  saved.copy_state_from(live);
  const Observed first = run_on(live, rec);
  ASSERT_EQ(first.pictures.size(), 3u);
  ASSERT_EQ(first.keys, (std::vector<uint8_t>{'a', 'q'}));

  // Twice back on the same machine, whose state has moved on...
  for (int round = 0; round < 2; ++round) {
    live.copy_state_from(saved);
    EXPECT_EQ(run_on(live, rec), first) << "round " << round;
  }
  // ...and onto a machine fresh from its own start-up.
  pc::Machine other;
  other.set_host(&rec);
  other.copy_state_from(saved);
  EXPECT_EQ(run_on(other, rec), first);
}

TEST_F(SavedState, IsACopyOfItsOwn) {
  pc::Machine& live = m;
  prepare(live);
  pc::Machine saved;
  saved.copy_state_from(live);
  ASSERT_NE(live.last_frame(), nullptr);
  // The saved last frame shows the saved pixels, not the live machine's.
  EXPECT_NE(saved.last_frame()->rgb, live.last_frame()->rgb);
  const std::vector<uint32_t> before(saved.vga.planes(), saved.vga.planes() + 0x10000);
  const std::vector<uint8_t> ram_before(saved.ram(), saved.ram() + 0x10000);
  {
    pc::MachineScope in_live(live);
    pc::store_words(pc::FarPtr(0xA000, 0), 0x8000, 0x5A5A);
    std::fill(live.ram(), live.ram() + 0x10000, uint8_t{0x77});
    live.idle_until(live.vga.next_retrace());
  }
  EXPECT_EQ(std::vector<uint32_t>(saved.vga.planes(), saved.vga.planes() + 0x10000), before);
  EXPECT_EQ(std::vector<uint8_t>(saved.ram(), saved.ram() + 0x10000), ram_before);
  EXPECT_LT(saved.now(), live.now());
  EXPECT_LT(saved.frames_delivered(), live.frames_delivered());
}

}  // namespace
