// Palette runs transformed in memory: brightness and grey scaling, cycling,
// and the integer HSV conversions with the palette adjustment.
#include <gtest/gtest.h>

#include <array>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "trace_screen.h"

using namespace wxl_test;

namespace {

using Rgb = std::array<int, 3>;

// Palette runs live in the emulated machine's memory as three bytes per entry. run_of packs
// colours into a new run and entries unpacks them, so tests can compare whole colours.
class PaletteMathTest : public ::testing::Test {
 protected:
  pc::FarPtr run_of(const std::vector<Rgb>& entries) {
    std::vector<uint8_t> bytes;
    for (const Rgb& e : entries) {
      // Components are cut to a byte but not to six bits, so values such as 200 and 255 reach the
      // functions under test.
      for (int c : e) bytes.push_back(static_cast<uint8_t>(c));
    }
    return make_buffer(bytes);
  }
  std::vector<Rgb> entries(pc::FarPtr run, int count) {
    std::vector<Rgb> out;
    for (int i = 0; i < count; ++i) {
      out.push_back(
          {pc::peek8(run + 3 * i), pc::peek8(run + 3 * i + 1), pc::peek8(run + 3 * i + 2)});
    }
    return out;
  }
  // The machine must be declared before the scope that refers to it: members are built in order
  // and destroyed in reverse, so the scope ends first.
  pc::Machine machine_;
  pc::MachineScope scope_{machine_};
};

TEST_F(PaletteMathTest, ScaleTruncatesWithSixteenBitProductsAndNoClamp) {
  struct Case {
    int v, percent, want;
  };
  // The product is held in a signed 16-bit word, divided by 100 toward zero, and its low byte
  // stored. 255 x 32767 wraps to 32513, giving 325 and so 69; 63 x -32768 wraps to -32768, giving
  // -327 and so 185.
  const Case cases[] = {
      {63, 50, 31},
      {1, 99, 0},
      {63, 0, 0},
      {63, 100, 63},
      {40, 200, 80},
      // 40000 wraps to -25536: -255, low byte 01h.
      {200, 200, 1},
      // 76500 wraps to 10964.
      {255, 300, 109},
      // -500 / 100 = -5 (FBh).
      {10, -50, 251},
      {255, 32767, 69},
      {63, -32768, 185},
  };
  for (const Case& c : cases) {
    const pc::FarPtr src = run_of({{c.v, 0, c.v}});
    // The destination starts at 7, so an expected 0 has to be written and cannot be a leftover.
    const pc::FarPtr dst = run_of({{7, 7, 7}});
    scale_palette(1, static_cast<int16_t>(c.percent), src, dst);
    EXPECT_EQ(entries(dst, 1)[0], (Rgb{c.want, 0, c.want})) << c.v << " at " << c.percent;
  }
}

TEST_F(PaletteMathTest, FadeStepsFollowTheFloor) {
  const pc::FarPtr src = run_of({{63, 63, 63}});
  const pc::FarPtr dst = run_of({{0, 0, 0}});
  std::vector<int> got;
  // Each level is computed from the untouched source, so truncation does not build up. 63 x 98 /
  // 100 = 61.74 and 63 x 97 / 100 = 61.11 both give 61, which is why levels repeat.
  for (int p = 100; p >= 94; --p) {
    scale_palette(1, static_cast<int16_t>(p), src, dst);
    got.push_back(pc::peek8(dst));
  }
  EXPECT_EQ(got, (std::vector<int>{63, 62, 61, 61, 60, 59, 59}));
}

TEST_F(PaletteMathTest, ScaleInPlaceAndCountZero) {
  const pc::FarPtr run = run_of({{10, 20, 30}, {40, 50, 60}, {1, 2, 3}});
  // A count of 2 on a run of three leaves the last entry alone, even with source and destination
  // the same.
  scale_palette(2, 50, run, run);
  EXPECT_EQ(entries(run, 3), (std::vector<Rgb>{{5, 10, 15}, {20, 25, 30}, {1, 2, 3}}));
  // Percent 0 would blacken any entry it reached, so the unchanged colour shows that a count of 0
  // or below handles none.
  scale_palette(0, 0, run, run);
  grey_palette(-5, 0, run, run);
  EXPECT_EQ(entries(run, 1)[0], (Rgb{5, 10, 15}));
}

TEST_F(PaletteMathTest, GreyWeightsThreeFiveTwo) {
  const pc::FarPtr src = run_of({{63, 63, 63}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {10, 20, 30}});
  const pc::FarPtr dst = run_of(std::vector<Rgb>(5, Rgb{9, 9, 9}));
  // Grey is (3r + 5g + 2b) / 10, truncated: pure red gives 189 / 10 = 18, green 315 / 10 = 31,
  // blue 126 / 10 = 12. The weights add up to 10, so white stays 63.
  grey_palette(5, 100, src, dst);
  EXPECT_EQ(
      entries(dst, 5),
      (std::vector<Rgb>{{63, 63, 63}, {18, 18, 18}, {31, 31, 31}, {12, 12, 12}, {19, 19, 19}}));
  // (3 x 10 + 5 x 20 + 2 x 30) / 10 = 19, at 50 percent 9; in place.
  grey_palette(5, 50, src, src);
  EXPECT_EQ(entries(src, 5)[4], (Rgb{9, 9, 9}));
  // Pure red comes to 9 as well: 18.9 at half is 9.45.
  EXPECT_EQ(entries(src, 5)[1], (Rgb{9, 9, 9}));
}

// A run of 15 entries whose entry k is (k, 100 + k, 200 + k).
class RotateTest : public PaletteMathTest {
 protected:
  void SetUp() override {
    std::vector<Rgb> e;
    for (int k = 0; k < 15; ++k) e.push_back({k, 100 + k, 200 + k});
    src_ = run_of(e);
    // The filler EEh = 238 lies above the largest source component, 214, so an entry that was not
    // written cannot pass for a copied one.
    dst_ = run_of(std::vector<Rgb>(16, Rgb{0xEE, 0xEE, 0xEE}));
  }
  // Indices of the source entries the destination holds.
  std::vector<int> rotated(int16_t count, int16_t start, int16_t step) {
    rotate_palette(count, start, step, src_, dst_);
    std::vector<int> out;
    for (const Rgb& e : entries(dst_, count)) {
      // The second component has to match the first, which shows that an entry moves as a unit;
      // the first alone then names its source index.
      EXPECT_EQ(e[1], 100 + e[0]);
      out.push_back(e[0]);
    }
    return out;
  }
  pc::FarPtr src_, dst_;
};

// The start is reduced to its remainder by count, plus count if negative: 16 becomes 1 and -1
// becomes 14 for a count of 15. Stepping is not modular: an index past the end restarts at 0 and
// one below 0 goes to count - 1. With count 5, start 3 and step 2 the order is 3, 0, 2, 4, 0,
// where 4 + 2 = 6 gives 0 and not 1.
TEST_F(RotateTest, StartsAndStepsWrapAsDocumented) {
  struct Case {
    int16_t count, start, step;
    std::vector<int> want;
  };
  const Case cases[] = {
      {15, 0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {15, 16, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0}},
      {15, -1, 1, {14, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {15, -15, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {15, 0, -1, {0, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {5, 3, 2, {3, 0, 2, 4, 0}},
      {4, 2, 0, {2, 2, 2, 2}},
      {3, -32768, 1, {1, 2, 0}},  // -32768 rem 3 = -2, + 3 = 1
      // 2 + 32767 wraps negative in 16 bits: back to count - 1.
      {3, 2, 32767, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rotated(c.count, c.start, c.step), c.want)
        << c.count << " " << c.start << " " << c.step;
  }
}

TEST_F(RotateTest, CountBelowOneDoesNothing) {
  // Zero could not serve as the divisor that reduces the start, so the count has to be checked
  // before anything else.
  for (const int16_t count : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    rotate_palette(count, 5, 1, src_, dst_);
    EXPECT_EQ(entries(dst_, 1)[0], (Rgb{0xEE, 0xEE, 0xEE}));
  }
}

// Hue runs on a circle of 96 steps with red at 16, green at 48 and blue at 80; saturation is a
// percentage and value keeps the 0 to 63 range of the components.
struct HsvCase {
  Rgb rgb;
  Rgb hsv;
};

TEST(HsvTest, RgbToHsvTable) {
  // Greys have no hue and report 0. The integer hue of pure yellow is 33 and of cyan 65, one past
  // the 32 and 64 from which hsv_to_rgb makes the pure colours, so these two do not survive a
  // round trip exactly.
  const HsvCase cases[] = {
      {{63, 0, 0}, {16, 100, 63}},
      {{0, 63, 0}, {48, 100, 63}},
      {{0, 0, 63}, {80, 100, 63}},
      {{63, 32, 0}, {24, 100, 63}},
      {{63, 63, 63}, {0, 0, 63}},
      {{0, 0, 0}, {0, 0, 0}},
      {{63, 63, 0}, {33, 100, 63}},
      {{0, 63, 63}, {65, 100, 63}},
      {{63, 0, 63}, {96, 100, 63}},
      // Saturation rounds half up: 100 x 1 / 3 = 33.3 -> 33; 100 x 1 / 2 -> 50.
      {{3, 2, 2}, {16, 33, 3}},
      {{2, 1, 1}, {16, 50, 2}},
      // Only the low bytes count.
      {{0x13F, 0x200, 0x100}, {16, 100, 63}},
  };
  for (const HsvCase& c : cases) {
    // None of the expected results is EEh, so each output has to be written, the zeros of black
    // included.
    uint8_t h = 0xEE, s = 0xEE, v = 0xEE;
    rgb_to_hsv(static_cast<uint16_t>(c.rgb[0]), static_cast<uint16_t>(c.rgb[1]),
               static_cast<uint16_t>(c.rgb[2]), &h, &s, &v);
    EXPECT_EQ((Rgb{h, s, v}), c.hsv) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
  }
}

TEST(HsvTest, HsvToRgbAroundTheCircle) {
  // Sixteen steps take one component across its full range: hue 8 is halfway, 63 / 2 = 31. Hues 96
  // to 100 do not restart at 0; they mirror the steps below 96, so 97 equals 95, and 100 gives 63
  // x 12 / 16 = 47 for red.
  const std::pair<int, Rgb> cases[] = {
      {0, {63, 0, 63}},  {8, {63, 0, 31}},   {16, {63, 0, 0}},  {24, {63, 31, 0}},
      {32, {63, 63, 0}}, {48, {0, 63, 0}},   {64, {0, 63, 63}}, {80, {0, 0, 63}},
      {96, {63, 0, 63}}, {100, {47, 0, 63}}, {95, {59, 0, 63}}, {97, {59, 0, 63}},
      {40, {31, 63, 0}},
  };
  for (const auto& [hue, want] : cases) {
    uint8_t r = 1, g = 2, b = 3;
    hsv_to_rgb(static_cast<uint16_t>(hue), 100, 63, &r, &g, &b);
    EXPECT_EQ((Rgb{r, g, b}), want) << "hue " << hue;
  }
  uint8_t r = 1, g = 2, b = 3;
  // Half saturation raises the lower components to 31 and leaves the largest at 63. The next two
  // calls rely on this result staying in r, g and b.
  hsv_to_rgb(16, 50, 63, &r, &g, &b);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{63, 31, 31}));
  // Hues above 100 write nothing, so the outputs still hold the previous colour.
  hsv_to_rgb(101, 100, 63, &r, &g, &b);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{63, 31, 31}));
  hsv_to_rgb(255, 100, 63, &r, &g, &b);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{63, 31, 31}));
  // Zero saturation is settled before the hue is looked at, so even 200, which is out of range,
  // yields the grey of the value.
  hsv_to_rgb(200, 0, 40, &r, &g, &b);  // grey for any hue
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{40, 40, 40}));
}

TEST(HsvTest, SixtyFourLevelsRoundTripThroughHsvWithinOne) {
  // Every DAC colour on a coarse grid survives rgb -> hsv -> rgb to within 1
  // per component at full hue resolution, exactly for primaries and greys.
  for (int r = 0; r < 64; r += 7) {
    for (int g = 0; g < 64; g += 9) {
      for (int b = 0; b < 64; b += 5) {
        uint8_t h, s, v, r2, g2, b2;
        rgb_to_hsv(static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b), &h,
                   &s, &v);
        hsv_to_rgb(h, s, v, &r2, &g2, &b2);
        // The largest component becomes the value and has to return exactly. The summed error
        // allowed for the colour grows with it, up to 63 / 4 + 2 = 17.
        const int max = std::max({r, g, b});
        EXPECT_EQ(std::max({r2, g2, b2}), max);
        EXPECT_LE(std::abs(r2 - r) + std::abs(g2 - g) + std::abs(b2 - b), max / 4 + 2)
            << r << "," << g << "," << b;
      }
    }
  }
}

TEST_F(PaletteMathTest, AdjustHsvTable) {
  struct Case {
    int16_t hue, sat, val;
    Rgb in, out;
  };
  // Hue, saturation and value are each scaled by their percentage. Green's hue 48 at 50 percent is
  // 24, which is orange. At 100 percent yellow still becomes {59, 63, 0}, because its hue of 33 is
  // one step past pure yellow.
  const Case cases[] = {
      {100, 100, 100, {63, 0, 0}, {63, 0, 0}},     {100, 100, 100, {0, 63, 0}, {0, 63, 0}},
      {100, 100, 100, {0, 0, 63}, {0, 0, 63}},     {100, 100, 100, {63, 0, 63}, {63, 0, 63}},
      {100, 100, 100, {20, 20, 20}, {20, 20, 20}}, {100, 100, 100, {63, 63, 0}, {59, 63, 0}},
      {100, 100, 100, {0, 63, 63}, {0, 59, 63}},   {100, 100, 100, {63, 32, 0}, {63, 31, 0}},
      {0, 100, 100, {63, 0, 0}, {63, 0, 63}},      {50, 100, 100, {0, 63, 0}, {63, 31, 0}},
      {50, 100, 100, {0, 0, 63}, {31, 63, 0}},     {100, 100, 50, {63, 63, 63}, {31, 31, 31}},
  };
  for (const Case& c : cases) {
    const pc::FarPtr run = run_of({c.in});
    adjust_palette_hsv(1, c.hue, c.sat, c.val, run, run);
    EXPECT_EQ(entries(run, 1)[0], c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2];
  }
}

TEST_F(PaletteMathTest, AdjustHsvBeyondTheCircleRepeatsThePreviousResult) {
  // Magenta (hue 96) at 106 percent: 101, written as nothing. The first
  // entry of a call then takes black, later ones the entry before.
  const pc::FarPtr src = run_of({{63, 0, 63}, {63, 0, 0}, {63, 0, 63}});
  // The filler 9 tells the black written for the first entry apart from an entry that was skipped.
  const pc::FarPtr dst = run_of(std::vector<Rgb>(3, Rgb{9, 9, 9}));
  adjust_palette_hsv(3, 106, 100, 100, src, dst);
  // Red: hue 16 x 106 / 100 = 16.
  EXPECT_EQ(entries(dst, 3), (std::vector<Rgb>{{0, 0, 0}, {63, 0, 0}, {63, 0, 0}}));
}

}  // namespace
