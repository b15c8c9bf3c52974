// Menu entries H and O end to end: the DAC after the fade-in with cycling,
// and the star, ball and text of the page-flip animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

using demo_test::dac_entry;
using demo_test::DemoRun;
using demo_test::pixel;

std::vector<std::array<uint8_t, 3>> entries(const std::vector<uint8_t>& palette, int first, int n) {
  std::vector<std::array<uint8_t, 3>> out;
  for (int i = first; i < first + n; ++i) {
    out.push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::array<uint8_t, 3>> dac_entries(const pc::Machine& m, int first, int n) {
  std::vector<std::array<uint8_t, 3>> out;
  for (int i = first; i < first + n; ++i) out.push_back(dac_entry(m, i));
  std::sort(out.begin(), out.end());
  return out;
}

// Well past frame 101 of the first phase: full brightness, entries 51-255
// and 0 as in the file, 1-15 and 16-50 the file's colours cycled.
TEST(PaletteDemo, FadesInToTheFilePaletteWhileTwoRangesCycle) {
  const std::vector<uint8_t> file = demo_test::file_palette("bhole.pcx");
  ASSERT_EQ(file.size(), 768u);
  DemoRun run('h', "h", {}, "", 101 + 600);
  ASSERT_EQ(run.result.end, pc::ProgramEnd::PoweredOff);
  for (int i = 51; i < 256; ++i) {
    EXPECT_EQ(dac_entry(run.machine, i),
              (std::array<uint8_t, 3>{file[3 * i], file[3 * i + 1], file[3 * i + 2]}))
        << i;
  }
  EXPECT_EQ(dac_entry(run.machine, 0), (std::array<uint8_t, 3>{file[0], file[1], file[2]}));
  EXPECT_EQ(dac_entries(run.machine, 1, 15), entries(file, 1, 15));
  EXPECT_EQ(dac_entries(run.machine, 16, 35), entries(file, 16, 35));
}

TEST(PaletteDemo, TwoKeysEndItsTwoPhases) {
  DemoRun run('h', "h 1s space 1s space");
  ASSERT_TRUE(run.stopped_after_demo());
  EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u);
}

// The animation's state after `frames` frames, as the demonstration steps it.
struct FlipState {
  int size = 2, size_step = 1, angle = 0;
  int ball_x = 160, ball_y = 100, ball_dx = 4, ball_dy = 3;
  int text_y = 100, text_step = 1;

  void step() {
    if (size < 2 || size >= 130) size_step = -size_step;
    size += size_step;
    angle += 6;
    if (angle > 360) angle -= 360;
    if (ball_x > 319 || ball_x < 0) ball_dx = -ball_dx;
    if (ball_y > 199 || ball_y < 0) ball_dy = -ball_dy;
    ball_x += ball_dx;
    ball_y += ball_dy;
    if (text_y < 1 || text_y >= 192) text_step = -text_step;
    text_y += text_step;
  }
  bool covered(double x, double y) const {
    const double bx = x - ball_x;
    const double by = y - ball_y;
    const bool ball = bx * bx + by * by <= 22.0 * 22.0;
    const bool text = x >= 49 && x <= 50 + 28 * 8 + 1 && y >= text_y - 1 && y <= text_y + 9;
    return ball || text;
  }
};

// The page drawn last holds the star of the frame the key ended: tips of the
// second triangle in colour 226, of the first in 231, nothing of either
// beyond the star's size.
void check_star_after(const char* script) {
  SCOPED_TRACE(script);
  demo_test::TracedRun run('o', script);
  ASSERT_EQ(run.result.end, pc::ProgramEnd::PoweredOff);
  ASSERT_FALSE(run.host.starved());
  // Mode set, menu, the demonstration's page 0, then one flip per frame.
  const size_t flips = demo_test::start_addresses(run.trace).size() - 3;
  FlipState s;
  for (size_t f = 0; f < flips; ++f) s.step();
  ASSERT_GE(s.size, 20) << "too few frames: " << flips;
  const uint32_t page = (flips % 2) * 16000u;

  constexpr double kRad = 0.017533;
  int checked = 0;
  // A point `from_tip` pixels inside (negative: outside) the tip at angle
  // + offset.
  const auto check = [&](int offset, double from_tip, bool expect_colour, int colour) {
    const double t = (s.angle + offset) * kRad;
    const double r = s.size - from_tip;
    const double x = 160 + r * std::cos(t);
    const double y = 105 + r * std::sin(t);
    if (x < 0 || x > 319 || y < 0 || y > 199 || s.covered(x, y)) return;
    const uint8_t c = pixel(run.machine, static_cast<int>(std::lround(x)),
                            static_cast<int>(std::lround(y)), page);
    ++checked;
    if (expect_colour) {
      EXPECT_EQ(c, colour) << "offset " << offset << " from tip " << from_tip;
    } else {
      EXPECT_NE(c, 226) << "offset " << offset;
      EXPECT_NE(c, 231) << "offset " << offset;
    }
  };
  for (const int offset : {-90, 30, 150}) {
    check(offset, 4, true, 226);
    check(offset, -3, false, 0);
  }
  for (const int offset : {-30, 90, 210}) {
    check(offset, 4, true, 231);
    check(offset, -3, false, 0);
  }
  EXPECT_GE(checked, 6);
  // Entries 0 and 51-61 come from the faded-out start: black.
  for (int i : {0, 51, 56, 61})
    EXPECT_EQ(dac_entry(run.machine, i), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u);
}

// Growing, and after the turn at size 130 shrinking again.
TEST(PageFlipDemo, DrawsTheStarAtTheSizeAndAngleOfItsFrame) {
  for (const char* script : {"o 2s space", "o 4s space", "o 9s space", "o 14s space"}) {
    check_star_after(script);
  }
}

}  // namespace
