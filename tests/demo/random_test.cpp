// The program's random numbers: the C standard's example generator from
// seed 1, and the range reduction of the demonstrations.
#include <gtest/gtest.h>

#include "demo/demo.h"

namespace {

TEST(Random, FollowsTheStandardExampleFromSeedOne) {
  demo::reset_random();
  const int16_t expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
  for (const int16_t value : expected) EXPECT_EQ(demo::rand(), value);
  demo::reset_random();
  EXPECT_EQ(demo::rand(), 16838);
}

TEST(Random, BelowScalesWithA32BitProduct) {
  // rand() x n / 32768: 16838 x 320 = 5388160 needs more than 16 bits.
  demo::reset_random();
  EXPECT_EQ(demo::random_below(320), 164);
  EXPECT_EQ(demo::random_below(200), 35);       // 5758
  EXPECT_EQ(demo::random_below(255), 78);       // 10113
  EXPECT_EQ(demo::random_below(32767), 17514);  // 17515
}

TEST(Random, BelowStaysUnderItsBound) {
  demo::reset_random();
  for (int i = 0; i < 100000; ++i) {
    const int16_t v = demo::random_below(8);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 8);
  }
}

}  // namespace
