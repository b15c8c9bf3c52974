// Any register value, any write mode, any offset: the adapter keeps running,
// stays inside its planes and keeps delivering frames.
#include <gtest/gtest.h>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using VgaRobustness = RecordingVgaTest;

TEST_F(VgaRobustness, RandomPortAndMemoryTrafficNeverBreaksTheBeam) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFFu;
  };
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 400; ++k) {
      const uint32_t r = next();
      const uint16_t port = static_cast<uint16_t>(0x3B0 + r % 0x30);
      const uint8_t value = static_cast<uint8_t>(next());
      switch (next() % 5) {
        case 0: pc::in8(port); break;
        case 1:
          pc::poke8(pc::FarPtr(static_cast<uint16_t>(0xA000 + (next() & 0x1FFF)),
                               static_cast<uint16_t>(next())),
                    value);
          break;
        case 2: pc::peek8(pc::FarPtr(0xA000, static_cast<uint16_t>(next() * 3))); break;
        default: pc::out8(port, value); break;
      }
    }
    // Keep the Misc clock and the CRTC totals whatever they are, and let a
    // few frames go by.
    const uint64_t frames = m.frames_delivered();
    m.idle_until(m.now() + 40'000'000'000);  // 40 ms
    EXPECT_GT(m.frames_delivered(), frames) << "round " << round;
    EXPECT_GT(m.clock.next_event, m.now());
    const pc::Frame* f = m.last_frame();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->rgb, nullptr);
    EXPECT_LE(f->width, 256 * 9);
    EXPECT_LE(f->lines, 1024);
  }
  // And the standard modes come back intact.
  set_mode(0x13);
  run_frames(2);
  EXPECT_EQ(m.last_frame()->width, 320);
  EXPECT_EQ(m.last_frame()->lines, 400);
}

TEST_F(VgaRobustness, TimingChangesInMidFrameKeepFramesComing) {
  set_unchained();
  run_frames(1);
  // Totals cut below the beam, then raised again, in mid-frame.
  access_at(next_frame_time(300));
  crtc(0x11, 0x0E);
  crtc(0x06, 0x20);  // total below the current line
  crtc(0x07, 0x00);
  run_frames(2);
  EXPECT_GT(m.clock.next_event, m.now());
  crtc(0x10, 0xFF);  // retrace start beyond the total: frames still come
  crtc(0x07, 0x84);
  run_frames(2);
  EXPECT_EQ(vga().timing().retrace_start, vga().timing().total_lines);
  set_mode(0x13);
  run_frames(2);
  EXPECT_NEAR(1e12 / static_cast<double>(m.last_frame()->period), 70.086, 0.05);
}

}  // namespace
}  // namespace vga_test
