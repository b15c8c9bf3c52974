// Flood fill: seeds that start nothing, the far-heap stack and its failure,
// regions bounded by outlines and by the clip rectangle, the step limit.
#include <algorithm>
#include <vector>

#include "fixture.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

constexpr uint8_t kTarget = 0;
constexpr uint8_t kFill = 6;
constexpr uint8_t kWall = 5;

// Each step paints its run with one span, which selects the Map Mask index
// once: the steps of a fill are its writes of 02h to 3C4h.
size_t steps(const Events& events) {
  return only(events, [](const BusEvent& e) { return e == out8(0x3C4, 0x02); }).size();
}

TEST_F(GfxTest, SeedOutsideTheClipOrOfAnotherColourDoesNothing) {
  clip_x1 = 10, clip_y1 = 10, clip_x2 = 100, clip_y2 = 100;
  const uint32_t free_before = rig.machine.heap.bytes_free();
  for (const Pixel& seed : {Pixel{9, 50}, Pixel{101, 50}, Pixel{50, 9}, Pixel{50, 101}}) {
    int16_t result = 1;
    const Events events = rig.record([&] {
      result = flood_fill(static_cast<int16_t>(seed.first), static_cast<int16_t>(seed.second),
                          kFill, kTarget);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(events.empty());
  }
  plot_pixel(draw_page[50], 50, kWall);
  int16_t result = 1;
  const Events events = rig.record([&] { result = flood_fill(50, 50, kFill, kTarget); });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(only(events, is_write).empty());
  EXPECT_EQ(rig.machine.heap.bytes_free(), free_before);
}

TEST(FloodFillMemory, FailsWithMinusOneWhenTheStackDoesNotFit) {
  // No heap at all, and a heap with room for the x array only.
  for (const uint32_t heap : {0u, 2048u, 4095u}) {
    pc::MachineConfig config;
    config.heap_bytes = heap;
    Rig rig(config);
    rig.init();
    int16_t result = 0;
    const Events events = rig.record([&] { result = flood_fill(5, 5, kFill, kTarget); });
    EXPECT_EQ(result, -1) << heap;
    EXPECT_TRUE(only(events, is_write).empty()) << heap;
    EXPECT_EQ(rig.machine.heap.blocks_in_use(), 0u) << "x array given back";
    EXPECT_EQ(rig.machine.heap.bad_frees(), 0u);
  }
  pc::MachineConfig config;
  config.heap_bytes = 4096;
  Rig rig(config);
  rig.init();
  EXPECT_EQ(flood_fill(5, 5, kFill, kTarget), 0);
  EXPECT_EQ(rig.pixel(5, 5), kFill);
  EXPECT_EQ(rig.machine.heap.blocks_in_use(), 0u);
}

TEST_F(GfxTest, SinglePixelIsPaintedInOneStep) {
  bar(0, 0, 20, 20, kWall);
  plot_pixel(draw_page[10], 10, kTarget);
  const Events events = rig.record([] { flood_fill(10, 10, kFill, kTarget); });
  EXPECT_EQ(steps(events), 1u);
  EXPECT_EQ(rig.pixel(10, 10), kFill);
  EXPECT_EQ(rig.pixels_of(kWall, 0, 0, 20, 20).size(), 21u * 21u - 1u);
}

// A circle outline is closed through diagonal steps; the fill spreads only
// horizontally and vertically, so it stops at the outline.
TEST_F(GfxTest, InsideOfACircleIsPaintedUpToTheOutline) {
  circle(160, 100, 40, kWall);
  EXPECT_EQ(flood_fill(160, 100, kFill, kTarget), 0);
  for (int y = 55; y <= 145; ++y) {
    int left = -1, right = -1;
    for (int x = 110; x <= 210; ++x) {
      if (rig.pixel(x, y) == kWall) {
        if (left < 0) left = x;
        right = x;
      }
    }
    for (int x = 110; x <= 210; ++x) {
      const uint8_t p = rig.pixel(x, y);
      if (left < 0 || x < left || x > right) {
        ASSERT_EQ(p, kTarget) << x << "," << y;
      } else if (p != kWall) {
        ASSERT_EQ(p, kFill) << x << "," << y;
      }
    }
  }
}

TEST_F(GfxTest, RegionTouchingTheClipBorderStopsAtIt) {
  clip_x1 = 10, clip_y1 = 20, clip_x2 = 100, clip_y2 = 90;
  EXPECT_EQ(flood_fill(50, 50, kFill, kTarget), 0);
  EXPECT_EQ(rig.pixels_of(kFill, 0, 0, 120, 120), rect_pixels(10, 20, 100, 90));
}

TEST_F(GfxTest, FillOfMoreThanAThousandRunsStaysUnfinished) {
  // A comb: row 0 open, one-pixel teeth at the even columns below it.
  for (int16_t x = 1; x < 320; x += 2) vline(x, 1, 199, kWall);
  const Events events = rig.record([] { flood_fill(0, 0, kFill, kTarget); });
  EXPECT_LE(steps(events), 1000u);
  EXPECT_FALSE(rig.pixels_of(kFill).empty());
  EXPECT_FALSE(rig.pixels_of(kTarget).empty());
  EXPECT_EQ(rig.machine.heap.blocks_in_use(), 0u);
}

TEST_F(GfxTest, FillColourEqualToTargetEndsAtTheStepLimit) {
  bar(0, 0, 319, 199, kWall);
  bar(10, 10, 20, 20, kTarget);
  EXPECT_EQ(steps(rig.record([] { flood_fill(15, 15, kTarget, kTarget); })), 1000u);
  EXPECT_EQ(rig.pixels_of(kTarget).size(), 121u);
  plot_pixel(draw_page[50], 50, kTarget);
  EXPECT_EQ(steps(rig.record([] { flood_fill(50, 50, kTarget, kTarget); })), 1u);
}

// Seeds are pushed once per neighbouring run: an H-shaped region of three
// runs per side takes one step per run.
TEST_F(GfxTest, EachNeighbourRunGetsOneSeed) {
  bar(0, 0, 40, 10, kWall);
  hline(2, 4, 30, kTarget);  // the seed's run
  hline(2, 3, 5, kTarget);   // above: three separate runs
  hline(10, 3, 12, kTarget);
  hline(20, 3, 30, kTarget);
  hline(2, 5, 30, kTarget);  // below: one run across
  const Events events = rig.record([] { flood_fill(15, 4, kFill, kTarget); });
  EXPECT_EQ(steps(events), 5u);
  EXPECT_TRUE(rig.pixels_of(kTarget, 0, 0, 40, 10).empty());
}

// A comb of five one-pixel teeth under a spine: 1 + 5 x 199 = 996 runs,
// painted completely within the 1000 steps only because every run gets one
// seed (the seed's own neighbours are not pushed twice).
TEST_F(GfxTest, EveryRunGetsOneSeedSoNineHundredNinetySixRunsFit) {
  bar(0, 0, 319, 199, kWall);
  hline(0, 0, 8, kTarget);
  for (int16_t x = 0; x <= 8; x += 2) vline(x, 1, 199, kTarget);
  EXPECT_EQ(steps(rig.record([] { flood_fill(4, 0, kFill, kTarget); })), 996u);
  EXPECT_TRUE(rig.pixels_of(kTarget).empty());
  EXPECT_EQ(rig.pixels_of(kFill).size(), 9u + 5u * 199u);
}

// fill_run outside a fill has no stack: it paints its run and pushes
// nothing, so no machine memory beyond the run is written.
TEST_F(GfxTest, FillRunWithoutAFillInProgressPushesNothing) {
  hline(0, 50, 319, kWall);
  hline(10, 50, 20, kTarget);
  std::vector<uint8_t> low(rig.machine.ram(), rig.machine.ram() + 0x10000);
  EXPECT_EQ(fill_run(15, 50, kFill, kTarget), 0);
  EXPECT_EQ(rig.pixels_of(kFill), rect_pixels(10, 50, 20, 50));
  EXPECT_TRUE(std::equal(low.begin(), low.end(), rig.machine.ram())) << "nothing pushed anywhere";
  EXPECT_EQ(rig.machine.heap.blocks_in_use(), 0u);
}

// Clip bounds at the ends of the coordinate range: a 16-bit walk would wrap
// there and never end. Columns past the page alias lower rows of memory.
TEST_F(GfxTest, WalksEndAtTheEndsOfTheCoordinateRange) {
  clip_x1 = 0, clip_x2 = 32767, clip_y1 = 0, clip_y2 = 0;
  EXPECT_EQ(flood_fill(0, 0, kFill, kTarget), 0);
  // The run 0..32767 covers bytes 0 to 8191 of every plane.
  EXPECT_EQ(rig.pixels_of(kFill, 0, 0, 319, 0), rect_pixels(0, 0, 319, 0));
  EXPECT_EQ(rig.pixels_of(kFill, 0, 101, 319, 101), rect_pixels(0, 101, 319, 101));
  EXPECT_EQ(rig.pixel(0, 103), kTarget);
  // Leftwards to -32768: the run's ends then compare as unsigned and hspan
  // paints nothing, but the call ends.
  clip_x1 = -32768, clip_x2 = 319, clip_y1 = 150, clip_y2 = 150;
  EXPECT_EQ(flood_fill(0, 150, kFill, kTarget), 0);
  EXPECT_EQ(rig.pixel(0, 150), kTarget);
}

}  // namespace
}  // namespace gfx_test
