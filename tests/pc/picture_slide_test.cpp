// Picture::slide: a scroll moves the picture's origin, not its pixels.
// After any run of slides (lines and pixels along), and the moves back to
// the middle of the room that they need, every line keeps the epoch of the
// line it slid from and shows what its moved-line key says outside its
// stale pixels, its generations cleared; a line with nothing to slide from
// is not drawn; a slide beyond the room changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pc/vga/scanout.h"

namespace {

struct Step {
  int32_t lines = 0;
  int32_t pixels = 0;
};

struct Case {
  const char* name = "";
  std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr uint32_t kWidth = 5;
constexpr uint32_t kLines = 12;        // room for 3 lines (a quarter) on either side
constexpr uint64_t kStream = 0x40000;  // positions in the planes' byte stream
constexpr uint64_t kColors = uint64_t{1} << 20;

uint32_t pixel_of(int64_t id, int64_t x) {
  return static_cast<uint32_t>(id * 100 + x);
}

// What a line shows: pixel x is pixel x + along of the line first drawn as
// line `id`, for x in [lo, hi).
struct Shown {
  int64_t id = -1;  // -1: nothing to slide from
  int64_t along = 0;
  int64_t lo = 0, hi = kWidth;
};

class PictureSlide : public ::testing::TestWithParam<Case> {};

TEST_P(PictureSlide, EveryLineShowsWhatItsKeySaysOutsideItsStalePixels) {
  pc::vga::Picture p;
  p.reshape(kWidth, kLines, 0);
  std::vector<Shown> shows(kLines);
  for (uint32_t n = 0; n < kLines; ++n) {
    shows[n].id = n;
    for (uint32_t x = 0; x < kWidth; ++x) p.line(n)[x] = pixel_of(n, x);
    p.tags[n] = {7, 9, uint64_t{n}, kColors | (1000 + n)};
  }
  bool slid_before = false;
  for (size_t k = 0; k < GetParam().steps.size(); ++k) {
    const auto [d, dx] = GetParam().steps[k];
    const int64_t reach = int64_t{d} * kWidth + dx;
    const bool fits = (d != 0 || dx != 0) && (dx < 0 ? -dx : dx) < static_cast<int32_t>(kWidth) &&
                      (reach < 0 ? -reach : reach) <= int64_t{kLines / 4} * kWidth;
    ASSERT_EQ(p.slide(d, dx), fits) << "step " << k;
    if (fits) {
      std::vector<Shown> next(kLines);
      for (int32_t n = 0; n < static_cast<int32_t>(kLines); ++n) {
        if (n + d < 0 || n + d >= static_cast<int32_t>(kLines)) continue;
        Shown was = shows[n + d];
        if (was.id < 0) continue;
        next[n] = {was.id, was.along + dx, std::max<int64_t>(0, was.lo - dx),
                   std::min<int64_t>(kWidth, was.hi - dx)};
      }
      shows = next;
      slid_before = true;
    }
    for (uint32_t n = 0; n < kLines; ++n) {
      const pc::vga::LineTag& t = p.tags[n];
      const Shown& w = shows[n];
      EXPECT_EQ(t.gen, slid_before ? 0u : 7u) << "step " << k << ", line " << n;
      EXPECT_EQ(t.display, slid_before ? 0u : 9u) << "step " << k << ", line " << n;
      if (w.id < 0) {
        EXPECT_EQ(t.moved, 0u) << "step " << k << ", line " << n;
        continue;
      }
      EXPECT_EQ(t.epoch, static_cast<uint64_t>(w.id)) << "step " << k << ", line " << n;
      if (t.moved == 0) continue;  // no longer followed
      EXPECT_EQ(t.moved, kColors | (static_cast<uint64_t>(1000 + w.id + w.along) % kStream))
          << "step " << k << ", line " << n;
      for (int64_t x = 0; x < kWidth; ++x) {
        if (t.stale > 0 ? x >= kWidth - t.stale : x < -t.stale) continue;
        ASSERT_TRUE(x >= w.lo && x < w.hi) << "step " << k << ", line " << n << ", pixel " << x;
        ASSERT_EQ(p.line(n)[x], pixel_of(w.id, x + w.along))
            << "step " << k << ", line " << n << ", pixel " << x;
      }
    }
  }
}

const Case kCases[] = {
    {"DownALineAtATimePastTheRoom", {{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}}},
    {"UpByEveryReach", {{-1}, {-2}, {-3}, {-1}, {-3}}},
    {"ToAndFro", {{3}, {-3}, {3}, {3}, {-2}, {-3}, {-3}, {1}, {3}}},
    {"TheWholeRoomEachTime", {{3}, {3}, {3}, {3}, {-3}, {-3}, {-3}, {-3}, {-3}}},
    {"APixelAlongTwice", {{0, 1}, {0, 1}}},
    {"PixelsBackThenALine", {{0, -2}, {1, 0}, {0, 3}, {-1, 0}}},
    {"RowsAndPixelsAlong", {{1, 2}, {-2, -1}, {3, -1}, {2, 4}, {-3, 0}}},
    {"BeyondTheRoomChangesNothing",
     {{4}, {-4}, {12}, {-13}, {0}, {2}, {4}, {-5}, {0, 5}, {0, -5}, {3, 1}, {-3, -1}}},
};

INSTANTIATE_TEST_SUITE_P(Steps, PictureSlide, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
