// The picture files the build makes, read back with the library's loader:
// what the sprite and the page-flip demonstrations rely on.
#include <gtest/gtest.h>

#include <set>

#include "script_host.h"

namespace {

demo_test::LoadedPicture load(const char* name) {
  return demo_test::load_picture(demo_test::data_dir(), name);
}

TEST(PictureFiles, FaceIsASmallSpriteInTheLowFourBitsWithSixBanks) {
  const demo_test::LoadedPicture face = load("zubface.pcx");
  ASSERT_EQ(face.result, 0);
  EXPECT_EQ(face.width, 64);
  EXPECT_EQ(face.height, 64);
  ASSERT_EQ(face.pixels.size(), 64u * 64u);
  std::set<uint8_t> used(face.pixels.begin(), face.pixels.end());
  EXPECT_EQ(*used.rbegin(), 15);  // nothing above the low four bits
  EXPECT_EQ(used.size(), 16u);    // transparent 0 and every shade 1-15
  // Transparent corners.
  EXPECT_EQ(face.pixels[0], 0);
  EXPECT_EQ(face.pixels[63], 0);
  EXPECT_EQ(face.pixels[64 * 63], 0);
  // Six different banks: the skin shades of each differ from every other.
  for (int a = 0; a < 6; ++a) {
    for (int b = a + 1; b < 6; ++b) {
      int differ = 0;
      for (int shade = 1; shade < 16; ++shade) {
        for (int k = 0; k < 3; ++k) {
          differ +=
              face.palette[3 * (16 * a + shade) + k] != face.palette[3 * (16 * b + shade) + k];
        }
      }
      EXPECT_GT(differ, 15) << a << " " << b;
    }
  }
  // The frame drawn around the sprites stays white.
  EXPECT_EQ(face.palette[3 * 255], 63);
  EXPECT_EQ(face.palette[3 * 255 + 1], 63);
  EXPECT_EQ(face.palette[3 * 255 + 2], 63);
}

TEST(PictureFiles, BlackHoleCyclesTwoRangesAndLeavesTheAnimationColoursFree) {
  const demo_test::LoadedPicture hole = load("bhole.pcx");
  ASSERT_EQ(hole.result, 0);
  EXPECT_EQ(hole.width, 320);
  EXPECT_EQ(hole.height, 200);
  ASSERT_EQ(hole.pixels.size(), 320u * 200u);
  std::set<uint8_t> used(hole.pixels.begin(), hole.pixels.end());
  for (int i = 1; i <= 50; ++i) EXPECT_TRUE(used.count(static_cast<uint8_t>(i))) << i;
  // Entries 51-61 (sent unchanged by the page flip) and the animation's
  // own colours are not in the picture.
  for (int i = 51; i <= 61; ++i) EXPECT_FALSE(used.count(static_cast<uint8_t>(i))) << i;
  for (int i : {160, 176, 186, 226, 231, 255})
    EXPECT_FALSE(used.count(static_cast<uint8_t>(i))) << i;
  EXPECT_EQ(hole.pixels[100 * 320 + 160], 0);  // the dark centre
}

}  // namespace
