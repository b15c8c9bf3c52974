// Menu entries I, J and K end to end: the captured copy, the colour banks of
// the sprites, and the rotation's page flips.
#include <gtest/gtest.h>

#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

using demo_test::DemoRun;
using demo_test::pixel;

constexpr uint32_t kPageBytes = 16000;

TEST(GetImageDemo, LeavesTheSquareCopiedBesideTheFrameAndTheHeapEmpty) {
  DemoRun run('i', "i");
  ASSERT_TRUE(run.stopped_after_demo());
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      ASSERT_EQ(pixel(run.machine, 261 + x, 1 + y), pixel(run.machine, 20 + x, 10 + y))
          << x << "," << y;
    }
  }
  // The frame just around the copy, and the box of the clip rectangle.
  EXPECT_EQ(pixel(run.machine, 260, 0), 255);
  EXPECT_EQ(pixel(run.machine, 311, 51), 255);
  EXPECT_EQ(pixel(run.machine, 251, 100), 255);
  EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u);
}

TEST(GetImageDemo, LeavesAKeyPressedDuringItForTheMenu) {
  DemoRun run('i', "i q");
  ASSERT_TRUE(run.stopped_after_demo());
  EXPECT_TRUE(run.machine.keyboard.code_waiting());
}

// Inside the clip rectangle only sprite pixels: bank x 16 + (1 to 15).
TEST(SpriteDemo, DrawsEverySpritePixelInOneOfSixBanks) {
  DemoRun run('j', "j 1s space");
  ASSERT_TRUE(run.stopped_after_demo());
  int drawn = 0;
  bool banks[6] = {};
  for (int y = 10; y <= 189; ++y) {
    for (int x = 20; x <= 299; ++x) {
      const uint8_t c = pixel(run.machine, x, y);
      if (c == 0) continue;
      ++drawn;
      ASSERT_LT(c, 96) << x << "," << y;
      ASSERT_NE(c & 15, 0) << x << "," << y;
      banks[c / 16] = true;
    }
  }
  EXPECT_GT(drawn, 1000);
  for (int b = 0; b < 6; ++b) EXPECT_TRUE(banks[b]) << b;
  // Outside the box nothing but the title.
  for (int y = 10; y < 200; ++y) {
    for (int x = 301; x < 320; ++x) ASSERT_EQ(pixel(run.machine, x, y), 0);
  }
  EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u);
}

// Without a key the rotation makes 181 passes, each shown with one page
// flip, then waits for a key with the last frame on view.
TEST(SpriteZoomDemo, RotationMakes181PassesThenWaitsForAKey) {
  // The trailing wait holds the run through the rotation, which tests for
  // a key on every pass: a script out of keys would end it there.
  demo_test::TracedRun run('k', "k 1s space 30s");
  EXPECT_EQ(run.result.end, pc::ProgramEnd::PoweredOff);
  EXPECT_TRUE(run.host.starved());
  const std::vector<uint16_t> starts = demo_test::start_addresses(run.trace);
  // The mode set, the menu's page 0, then pages 0, 1, 0, 1, ... one per pass.
  ASSERT_EQ(starts.size(), 2u + 181u);
  for (size_t pass = 0; pass < 181; ++pass) {
    EXPECT_EQ(starts[2 + pass], (pass % 2) * kPageBytes) << pass;
  }
  // The last pass drew on page 1: outside the rotation's box it holds the
  // background kept on page 2.
  int differ = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (x >= 79 && x <= 241 && y >= 49 && y <= 151) continue;
      if (pixel(run.machine, x, y, kPageBytes) != pixel(run.machine, x, y, 2 * kPageBytes))
        ++differ;
    }
  }
  EXPECT_EQ(differ, 0);
  // The box of the rotation's clip rectangle.
  EXPECT_EQ(pixel(run.machine, 79, 100, kPageBytes), 255);
  EXPECT_EQ(pixel(run.machine, 241, 100, kPageBytes), 255);
}

TEST(SpriteZoomDemo, AKeyDuringTheRotationEndsItAndGivesTheBufferBack) {
  DemoRun run('k', "k 1s space 1s space");
  ASSERT_TRUE(run.stopped_after_demo());
  EXPECT_FALSE(run.machine.keyboard.code_waiting());
  EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u);
}

}  // namespace
