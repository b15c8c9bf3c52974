// Picture::slide: a vertical scroll moves the picture's origin, not its
// pixels. After any run of slides, and the moves back to the middle of the
// room that they need, every line shows the pixels, epoch and moved-line
// key of the line it slid from, with its generations cleared; a line with
// nothing to slide from is not drawn; a slide beyond the room changes
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pc/vga/scanout.h"

namespace {

struct Case {
  const char* name = "";
  std::vector<int32_t> steps;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr uint32_t kWidth = 5;
constexpr uint32_t kLines = 12;  // room for 3 lines (a quarter) on either side
constexpr int64_t kNone = -1;

uint32_t pixel_of(int64_t id, uint32_t x) {
  return static_cast<uint32_t>(id * 100 + x);
}

class PictureSlide : public ::testing::TestWithParam<Case> {};

TEST_P(PictureSlide, EveryLineShowsTheLineItSlidFrom) {
  pc::vga::Picture p;
  p.reshape(kWidth, kLines, 0);
  // What each line shows: the number of the line it was drawn as.
  std::vector<int64_t> shows(kLines);
  for (uint32_t n = 0; n < kLines; ++n) {
    shows[n] = n;
    for (uint32_t x = 0; x < kWidth; ++x) p.line(n)[x] = pixel_of(n, x);
    p.tags[n] = {7, 9, uint64_t{n}, uint64_t{n} + 1000};
  }
  bool slid_before = false;
  for (size_t k = 0; k < GetParam().steps.size(); ++k) {
    const int32_t d = GetParam().steps[k];
    const int32_t reach = d < 0 ? -d : d;
    const bool fits = d != 0 && reach <= static_cast<int32_t>(kLines / 4);
    ASSERT_EQ(p.slide(d), fits) << "step " << k;
    if (fits) {
      std::vector<int64_t> next(kLines, kNone);
      for (int32_t n = 0; n < static_cast<int32_t>(kLines); ++n) {
        if (n + d >= 0 && n + d < static_cast<int32_t>(kLines)) next[n] = shows[n + d];
      }
      shows = next;
      slid_before = true;
    }
    for (uint32_t n = 0; n < kLines; ++n) {
      const pc::vga::LineTag& t = p.tags[n];
      if (shows[n] == kNone) {
        EXPECT_EQ(t.moved, 0u) << "step " << k << ", line " << n;
        EXPECT_EQ(t.gen, 0u) << "step " << k << ", line " << n;
        continue;
      }
      for (uint32_t x = 0; x < kWidth; ++x) {
        ASSERT_EQ(p.line(n)[x], pixel_of(shows[n], x)) << "step " << k << ", line " << n;
      }
      EXPECT_EQ(t.epoch, static_cast<uint64_t>(shows[n])) << "step " << k << ", line " << n;
      EXPECT_EQ(t.moved, static_cast<uint64_t>(shows[n]) + 1000) << "step " << k << ", line " << n;
      EXPECT_EQ(t.gen, slid_before ? 0u : 7u) << "step " << k << ", line " << n;
      EXPECT_EQ(t.display, slid_before ? 0u : 9u) << "step " << k << ", line " << n;
    }
  }
}

const Case kCases[] = {
    {"DownALineAtATimePastTheRoom", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"UpByEveryReach", {-1, -2, -3, -1, -3}},
    {"ToAndFro", {3, -3, 3, 3, -2, -3, -3, 1, 3}},
    {"TheWholeRoomEachTime", {3, 3, 3, 3, -3, -3, -3, -3, -3}},
    {"BeyondTheRoomChangesNothing", {4, -4, 12, -13, 0, 2, 4, -5}},
};

INSTANTIATE_TEST_SUITE_P(Steps, PictureSlide, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
