// Zoomed blits: column and row selection by the accumulators, mirroring,
// clipping with re-sampling, and the counts that draw nothing.
#include <gtest/gtest.h>

#include <functional>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "trace_screen.h"

using namespace wxl_test;

namespace {

class ZoomTest : public TraceScreenTest {
 protected:
  // A w x h image whose pixel (c, r) is 1 + c + 16 r (c, r < 16).
  pc::FarPtr grid(int w, int h) {
    std::vector<uint8_t> b(w * h);
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) b[r * w + c] = static_cast<uint8_t>(1 + c + 16 * r);
    }
    return make_buffer(b);
  }

  // Source columns shown along screen row y from x, count columns.
  static std::vector<int> columns(const TraceScreen& s, int x, int y, int count) {
    std::vector<int> out;
    for (int u = 0; u < count; ++u) out.push_back((s.at(x + u, y) - 1) % 16);
    return out;
  }
};

TEST_F(ZoomTest, OwnSizeDrawsAsTheBlit) {
  const pc::FarPtr img = grid(5, 3);
  for (const uint16_t flags : {uint16_t{0}, uint16_t{16}}) {
    const TraceScreen zoomed = run([&] { zoom_image(9, 4, img, 5, 3, 32, 32, flags); });
    const TraceScreen plain = run([&] { draw_image(9, 4, img, 5, 3, flags); });
    EXPECT_EQ(zoomed.planes, plain.planes);
  }
}

TEST_F(ZoomTest, DoubleSizeMakesTwoByTwoBlocks) {
  const pc::FarPtr img = grid(3, 2);
  const TraceScreen s = run([&] { zoom_image(0, 0, img, 3, 2, 64, 64, 16); });
  for (int v = 0; v < 5; ++v) {
    for (int u = 0; u < 7; ++u) {
      const int want = (u < 6 && v < 4) ? 1 + u / 2 + 16 * (v / 2) : kUnwritten;
      EXPECT_EQ(s.at(u, v), want) << u << "," << v;
    }
  }
}

TEST_F(ZoomTest, HalfSizeTakesEveryOtherColumn) {
  const pc::FarPtr img = grid(10, 2);
  const TraceScreen s = run([&] { zoom_image(0, 0, img, 10, 2, 16, 32, 16); });
  EXPECT_EQ(columns(s, 0, 0, 5), (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_EQ(s.at(5, 0), kUnwritten);
}

TEST_F(ZoomTest, AbsoluteSizeDrawsExactlyThatMany) {
  const pc::FarPtr img = grid(7, 3);
  const TraceScreen s = run([&] { zoom_image(0, 0, img, 7, 3, 100, 50, 16 | 32); });
  EXPECT_EQ(s.memory_writes, 100 * 50);
  EXPECT_NE(s.at(99, 49), kUnwritten);
  EXPECT_EQ(s.at(100, 49), kUnwritten);
  EXPECT_EQ(s.at(99, 50), kUnwritten);
}

TEST_F(ZoomTest, StretchPicksFloorOfTheRatioInEachDirection) {
  const pc::FarPtr img = grid(3, 3);
  struct Case {
    uint16_t code;
    std::vector<int> cols;
    std::vector<int> rows;  // source rows down the first screen column
  };
  const Case cases[] = {{0, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 1, 2}},
                        {1, {2, 2, 2, 1, 1, 0, 0}, {0, 0, 1, 2}},
                        {2, {0, 0, 0, 1, 1, 2, 2}, {2, 2, 1, 0}},
                        {3, {2, 2, 2, 1, 1, 0, 0}, {2, 2, 1, 0}}};
  for (const Case& c : cases) {
    // 3 x 3 drawn 7 x 4 at x = 1 (plane 1 first).
    const TraceScreen s =
        run([&] { zoom_put_image(img.seg, img.off, 3, 3, 3, 0, 1, 80, 7, 4, c.code); });
    EXPECT_EQ(columns(s, 1, 0, 7), c.cols) << "code " << c.code;
    std::vector<int> rows;
    for (int v = 0; v < 4; ++v) rows.push_back((s.at(1, v) - 1) / 16);
    EXPECT_EQ(rows, c.rows) << "code " << c.code;
    EXPECT_EQ(s.map_mask_writes, 8);
  }
}

TEST_F(ZoomTest, NothingDrawnForCodesAboveThreeOrNoSize) {
  const pc::FarPtr img = grid(4, 4);
  for (uint16_t code = 4; code < 8; ++code) {
    const TraceScreen s = run([&] { zoom_image(0, 0, img, 4, 4, 32, 32, code); });
    EXPECT_EQ(s.memory_writes, 0) << code;
  }
  const std::pair<int16_t, int16_t> factors[] = {{0, 32}, {32, 0}, {-32, 32}, {1, 32}};
  for (const auto& entry : factors) {
    // Copies: lambdas cannot capture structured bindings in clang 14.
    const auto zx = entry.first;
    const auto zy = entry.second;
    run([&] { zoom_image(0, 0, img, 4, 4, zx, zy, 0); });
    EXPECT_TRUE(trace_.events.empty()) << zx << "," << zy;
  }
}

TEST_F(ZoomTest, ScreenSizeBelowOneReturnsAtOnce) {
  const pc::FarPtr img = grid(4, 4);
  const std::pair<int16_t, int16_t> sizes[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -1}, {-32768, -32768}};
  for (const auto& entry : sizes) {
    // Copies: lambdas cannot capture structured bindings in clang 14.
    const auto dw = entry.first;
    const auto dh = entry.second;
    run([&] {
      zoom_put_image(img.seg, img.off, 4, 4, 4, 0, 0, 80, dw, dh, 0);
      zoom_put_sprite(img.seg, img.off, 4, 4, 4, 0, 0, 80, dw, dh, 0);
    });
    EXPECT_TRUE(trace_.events.empty()) << dw << "x" << dh;
  }
}

TEST_F(ZoomTest, SpriteSkipsZerosImageWritesThem) {
  const pc::FarPtr img = make_buffer({0, 5});
  const TraceScreen sprite = run([&] { zoom_image(0, 0, img, 2, 1, 64, 64, 0); });
  const TraceScreen image = run([&] { zoom_image(0, 0, img, 2, 1, 64, 64, 16); });
  for (int v = 0; v < 2; ++v) {
    for (int u = 0; u < 2; ++u) {
      EXPECT_EQ(sprite.at(u, v), kUnwritten);
      EXPECT_EQ(image.at(u, v), 0);
      EXPECT_EQ(sprite.at(u + 2, v), 5);
    }
  }
}

TEST_F(ZoomTest, ClippedImageIsResampledFromTheCutSource) {
  const pc::FarPtr img = grid(10, 1);
  // Factor 80 (2.5 times): 25 columns, 3 of them left of clip_x1.
  clip_x1 = 20;
  const TraceScreen s = run([&] { zoom_image(17, 0, img, 10, 1, 80, 32, 16); });
  std::vector<int> want;
  for (int j = 0; j < 22; ++j) want.push_back(1 + j * 8 / 22);
  EXPECT_EQ(columns(s, 20, 0, 22), want);
  EXPECT_EQ(s.at(19, 0), kUnwritten);
  EXPECT_EQ(s.at(42, 0), kUnwritten);
}

TEST_F(ZoomTest, MirroredOverTheRightEdgeSkipsTheBufferLeftColumn) {
  const pc::FarPtr img = grid(10, 1);
  clip_x2 = 21;  // the 25 columns from x = 0 lose 3 at the right
  const TraceScreen s = run([&] { zoom_image(0, 0, img, 10, 1, 80, 32, 16 | 1); });
  // skip_cols = 1 at the buffer's left end and srcw = 8: the mirrored walk
  // runs from column 8 down to column 1 (re-sampling drops column 9 too).
  std::vector<int> want;
  for (int j = 0; j < 22; ++j) want.push_back(8 - j * 8 / 22);
  EXPECT_EQ(columns(s, 0, 0, 22), want);
  EXPECT_EQ(s.at(22, 0), kUnwritten);
}

TEST_F(ZoomTest, FootprintAtTheEndOfTheRangeDoesNotWrapIntoTheClip) {
  const pc::FarPtr img = grid(4, 4);
  run([&] { zoom_image(32767, 10, img, 4, 4, 32, 32, 16); });
  run([&] { zoom_image(10, 32767, img, 4, 4, 64, 64, 16); });
  EXPECT_TRUE(trace_.events.empty());
}

}  // namespace
