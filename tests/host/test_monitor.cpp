// The monitor box and the scaling into it: for every mode the program
// shows and the window sizes people use, the same 4:3 box; sharp scaling
// drops no row or column and gives every one the same share; integer
// scaling repeats each pixel the same whole number of times; every pixel
// is what the scaling's rule, written out plainly, gives; a partial redraw
// of changed rows equals a whole one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "host/monitor_layout.h"
#include "host/monitor_picture.h"
#include "host/monitor_scaler.h"

namespace {

struct Size {
  int w, h;
};

// The modes' own pixel sizes the tour shows (text, mode 13h, the unchained
// modes, a 350-line timing, a narrowed display, a stretch of 16-line rows).
const Size kModes[] = {{720, 400}, {320, 200}, {320, 240}, {360, 240}, {360, 200}, {320, 400},
                       {320, 480}, {360, 480}, {320, 175}, {296, 200}, {320, 25}};
// Window sizes: the scales 1 to 4, fullscreen on common screens, odd sizes
// a person drags to, and the smallest window.
const Size kWindows[] = {{320, 240},  {640, 480},   {960, 720},   {1280, 960},
                         {1366, 768}, {1920, 1080}, {1280, 1024}, {800, 600},
                         {1001, 667}, {360, 270},   {2560, 1440}};

// What every source pixel of one axis becomes: its total share (in output
// pixels), its brightest output pixel, and the number of blended ones. A
// line of `n` black pixels with pixel `i` white, scaled to `m` by one axis.
struct Share {
  double total = 0;
  int peak = 0;
  int blended = 0;
};
class AxisProbe {
 public:
  AxisProbe(int n, int m, bool smooth) : in_(size_t(n), 0), out_(size_t(m), 0) {
    scaler_.configure(n, 1, m, 1, smooth, false);
  }
  Share share_of(int i) {
    std::fill(in_.begin(), in_.end(), 0u);
    in_[size_t(i)] = 0xFFFFFF;
    scaler_.draw(in_.data(), out_.data(), out_.size());
    Share s;
    for (uint32_t c : out_) {
      const int v = int(c >> 16);
      s.total += v / 255.0;
      s.peak = std::max(s.peak, v);
      if (v != 0 && v != 255) ++s.blended;
    }
    return s;
  }

 private:
  host::MonitorScaler scaler_;
  std::vector<uint32_t> in_, out_;
};

// Checks one axis of a layout: `n` source pixels into `m`.
void check_axis(const char* what, int n, int m, bool smooth, host::Scaling scaling) {
  const double ratio = double(m) / n;
  AxisProbe probe(n, m, smooth);
  for (int i = 0; i < n; ++i) {
    const Share s = probe.share_of(i);
    SCOPED_TRACE(::testing::Message() << what << " pixel " << i << " of " << n << " into " << m);
    if (scaling == host::Scaling::Nearest) {
      EXPECT_EQ(s.blended, 0);
      EXPECT_TRUE(s.total == std::floor(ratio) || s.total == std::ceil(ratio)) << s.total;
      continue;
    }
    // Sharp and integer: every pixel gets its full share, no more, no less.
    EXPECT_NEAR(s.total, ratio, 0.02 + ratio / 100);
    if (!smooth) {
      // Whole multiples: plain repetition.
      EXPECT_EQ(s.blended, 0);
      EXPECT_EQ(m % n, 0);
    } else if (ratio >= 1) {
      // Crisp: blended only at its two edges, and shown pure where it
      // covers a whole output pixel.
      EXPECT_LE(s.blended, 2);
      if (ratio >= 2) {
        EXPECT_EQ(s.peak, 255);
      }
      EXPECT_GE(s.peak, 128);
    } else {
      // Shrunk (a window smaller than the picture): still counted, at
      // least half of its share in one output pixel.
      EXPECT_GE(s.peak, int(255 * ratio / 2) - 2);
    }
  }
}

TEST(MonitorLayout, EveryModeFillsTheSameFourByThreeBox) {
  for (const Size win : kWindows) {
    const host::MonitorLayout first = host::lay_out(win.w, win.h, 320, 200, host::Scaling::Sharp);
    const host::Rect box = first.box;
    SCOPED_TRACE(::testing::Message() << "window " << win.w << "x" << win.h);
    EXPECT_EQ(box.w * 3, box.h * 4);
    EXPECT_LE(box.w, win.w);
    EXPECT_LE(box.h, win.h);
    EXPECT_TRUE(box.w + 4 > win.w || box.h + 3 > win.h) << "not the largest box";
    EXPECT_EQ(box.x, (win.w - box.w) / 2);
    EXPECT_EQ(box.y, (win.h - box.h) / 2);
    for (const Size mode : kModes) {
      for (const host::Scaling scaling :
           {host::Scaling::Sharp, host::Scaling::Integer, host::Scaling::Nearest}) {
        const host::MonitorLayout m = host::lay_out(win.w, win.h, mode.w, mode.h, scaling);
        SCOPED_TRACE(::testing::Message()
                     << "mode " << mode.w << "x" << mode.h << " " << host::scaling_name(scaling));
        EXPECT_EQ(m.box, box);
        const host::Rect& p = m.picture;
        if (scaling != host::Scaling::Integer) {
          EXPECT_EQ(p, box);
          continue;
        }
        // Integer: whole multiples (where the picture fits), centred.
        EXPECT_GE(p.x, box.x);
        EXPECT_GE(p.y, box.y);
        EXPECT_LE(p.x + p.w, box.x + box.w);
        EXPECT_LE(p.y + p.h, box.y + box.h);
        if (mode.w <= box.w) {
          EXPECT_EQ(p.w % mode.w, 0);
          EXPECT_GT(p.w + mode.w, box.w);
          EXPECT_FALSE(m.smooth_x);
        } else {
          EXPECT_TRUE(m.smooth_x);
        }
        if (mode.h <= box.h) {
          EXPECT_EQ(p.h % mode.h, 0);
          EXPECT_GT(p.h + mode.h, box.h);
        }
        EXPECT_LE(std::abs(2 * (p.x - box.x) - (box.w - p.w)), 1);
        EXPECT_LE(std::abs(2 * (p.y - box.y) - (box.h - p.h)), 1);
      }
    }
  }
}

TEST(MonitorLayout, SquarePixelsTakeThePicturesOwnShape) {
  // 320x200 is 8:5, 720x400 9:5: the largest whole multiple that fits.
  const host::MonitorLayout m = host::lay_out(1000, 720, 320, 200, host::Scaling::Sharp, true);
  EXPECT_EQ(m.box, (host::Rect{0, 47, 1000, 625}));
  const host::MonitorLayout w = host::lay_out(1000, 720, 320, 200, host::Scaling::Integer, true);
  EXPECT_EQ(w.picture, (host::Rect{20, 59, 960, 600}));
  const host::MonitorLayout t = host::lay_out(960, 720, 720, 400, host::Scaling::Sharp, true);
  EXPECT_EQ(t.box, (host::Rect{3, 95, 954, 530}));
  EXPECT_EQ(host::lay_out(0, 720, 320, 200, host::Scaling::Sharp).box, host::Rect{});
  EXPECT_EQ(host::lay_out(960, 720, 0, 200, host::Scaling::Sharp).box, host::Rect{});
}

TEST(MonitorScaler, NoRowOrColumnDroppedAndEveryOneTheSameShare) {
  for (const Size win : kWindows) {
    for (const Size mode : kModes) {
      for (const host::Scaling scaling :
           {host::Scaling::Sharp, host::Scaling::Integer, host::Scaling::Nearest}) {
        const host::MonitorLayout m = host::lay_out(win.w, win.h, mode.w, mode.h, scaling);
        SCOPED_TRACE(::testing::Message()
                     << "window " << win.w << "x" << win.h << " mode " << mode.w << "x" << mode.h
                     << " " << host::scaling_name(scaling));
        check_axis("column", mode.w, m.picture.w, m.smooth_x, scaling);
        check_axis("row", mode.h, m.picture.h, m.smooth_y, scaling);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// A picture of distinct colours, some of them changed.
std::vector<uint32_t> pattern(int w, int h, uint32_t seed) {
  std::vector<uint32_t> p(size_t(w) * size_t(h));
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint32_t(i * 2654435761u + seed) & 0xFFFFFF;
  return p;
}

// The rule the scaler follows, written out one output pixel at a time:
// on a nearest axis the source pixel under the output pixel's centre; on
// an area-weighted one the source pixels it covers, each weighing its
// overlap out of 256 (rounded so that they add up to 256, a sliver that
// rounds to nothing left out). One pixel is copied whole; several are
// mixed channel by channel, rounded, with `mixed_bits` set.
using Taps = std::vector<std::pair<int, int>>;  // source pixel, weight
Taps taps_of(int o, int src, int dst, bool smooth) {
  if (!smooth || src > 7 * dst) return {{int((2LL * o + 1) * src / (2LL * dst)), 256}};
  Taps taps;
  const long long lo = 1LL * o * src, hi = lo + src;
  long long covered = 0;
  for (long long s = lo / dst; s * dst < hi && s < src; ++s) {
    const long long before = (covered * 256 + src / 2) / src;
    covered += std::min(hi, (s + 1) * dst) - std::max(lo, s * dst);
    const long long after = (covered * 256 + src / 2) / src;
    if (after > before) taps.emplace_back(int(s), int(after - before));
  }
  return taps;
}
template <typename Pixel>
uint32_t apply(const Taps& taps, Pixel pixel, uint32_t mixed_bits) {
  if (taps.size() == 1) return pixel(taps[0].first);
  uint32_t out = mixed_bits;
  for (int shift : {0, 8, 16}) {
    uint32_t sum = 128;
    for (const auto& [s, weight] : taps) sum += ((pixel(s) >> shift) & 0xFFu) * uint32_t(weight);
    out |= (sum >> 8) << shift;
  }
  return out;
}
// Across each source row first, then down the rows made.
std::vector<uint32_t> scaled_by_rule(const std::vector<uint32_t>& src, int w, int h, int out_w,
                                     int out_h, bool smooth_x, bool smooth_y, uint32_t mixed_bits) {
  std::vector<uint32_t> across(size_t(out_w) * size_t(h)), out(size_t(out_w) * size_t(out_h));
  for (int x = 0; x < out_w; ++x) {
    const Taps taps = taps_of(x, w, out_w, smooth_x);
    for (int y = 0; y < h; ++y) {
      across[size_t(y) * out_w + x] = apply(
          taps, [&](int s) { return src[size_t(y) * w + s]; }, mixed_bits);
    }
  }
  for (int y = 0; y < out_h; ++y) {
    const Taps taps = taps_of(y, h, out_h, smooth_y);
    for (int x = 0; x < out_w; ++x) {
      out[size_t(y) * out_w + x] = apply(
          taps, [&](int s) { return across[size_t(s) * out_w + x]; }, mixed_bits);
    }
  }
  return out;
}

TEST(MonitorScaler, EveryPixelIsWhatTheRuleGives) {
  // Every mode into a page's box (964x723), the default window's, odd,
  // small and shrinking boxes, by each scaling; and the large multiples of
  // fullscreen, where a source pixel is copied to many output pixels.
  struct Case {
    Size window;
    std::vector<Size> modes;
  };
  const std::vector<Size> all(std::begin(kModes), std::end(kModes));
  const Case cases[] = {{{964, 723}, all},
                        {{960, 720}, all},
                        {{1001, 667}, all},
                        {{360, 270}, all},
                        {{2560, 1440}, {{320, 200}, {320, 25}}},
                        {{3840, 2160}, {{320, 200}}}};
  for (const Case& c : cases) {
    for (const Size mode : c.modes) {
      for (const host::Scaling scaling :
           {host::Scaling::Sharp, host::Scaling::Integer, host::Scaling::Nearest}) {
        const host::MonitorLayout m =
            host::lay_out(c.window.w, c.window.h, mode.w, mode.h, scaling);
        const int out_w = m.picture.w, out_h = m.picture.h;
        // Top bytes set too: a copy keeps them, a mix gets the mixed bits.
        std::vector<uint32_t> src = pattern(mode.w, mode.h, 7);
        for (size_t i = 0; i < src.size(); ++i) src[i] |= uint32_t(i * 40503u) << 24;
        for (const uint32_t bits : {0u, 0xFF000000u}) {
          host::MonitorScaler scaler;
          scaler.configure(mode.w, mode.h, out_w, out_h, m.smooth_x, m.smooth_y);
          scaler.set_mixed_bits(bits);
          std::vector<uint32_t> out(size_t(out_w) * size_t(out_h));
          scaler.draw(src.data(), out.data(), size_t(out_w));
          EXPECT_TRUE(out == scaled_by_rule(src, mode.w, mode.h, out_w, out_h, m.smooth_x,
                                            m.smooth_y, bits))
              << mode.w << "x" << mode.h << " into " << out_w << "x" << out_h << " "
              << host::scaling_name(scaling) << " mixed bits " << std::hex << bits;
        }
      }
    }
  }
}

TEST(MonitorScaler, RedrawingTheChangedRowsEqualsRedrawingAll) {
  struct Case {
    Size mode, out;
    bool smooth_x, smooth_y;
  };
  const Case cases[] = {
      {{320, 200}, {960, 720}, false, true}, {{320, 200}, {964, 723}, true, true},
      {{296, 200}, {1001, 667}, true, true}, {{720, 400}, {640, 480}, true, true},
      {{320, 25}, {1280, 960}, false, true}, {{320, 200}, {3840, 2880}, false, true},
      {{360, 480}, {360, 270}, false, true}};
  for (const Case& c : cases) {
    const int w = c.mode.w, h = c.mode.h;
    std::vector<uint32_t> picture = pattern(w, h, 1);
    host::MonitorScaler partial, whole;
    partial.configure(w, h, c.out.w, c.out.h, c.smooth_x, c.smooth_y);
    whole.configure(w, h, c.out.w, c.out.h, c.smooth_x, c.smooth_y);
    std::vector<uint32_t> a(size_t(c.out.w) * size_t(c.out.h)), b = a;
    partial.draw(picture.data(), a.data(), size_t(c.out.w));
    // Rows 3 to 7 (or the last ones) change.
    const int y0 = std::min(3, h - 1), y1 = std::min(8, h);
    const std::vector<uint32_t> other = pattern(w, h, 99);
    std::copy(other.begin() + y0 * w, other.begin() + y1 * w, picture.begin() + y0 * w);
    partial.take_rows(picture.data(), y0, y1);
    const auto [from, to] = partial.rows_reached(y0, y1);
    EXPECT_LT(from, to);
    partial.draw_rows(from, to, a.data(), size_t(c.out.w));
    whole.draw(picture.data(), b.data(), size_t(c.out.w));
    EXPECT_TRUE(a == b) << w << "x" << h << " into " << c.out.w << "x" << c.out.h;
  }
}

TEST(MonitorPicture, TheBoxWithThePictureScaledIntoIt) {
  host::Picture p;
  p.width = 320;
  p.height = 200;
  p.rgb = pattern(320, 200, 5);
  p.pixel_aspect = 5.0 / 6.0;
  // Integer in a 960x720 box: 3x3 repetition, 60 black rows above and below.
  const host::Picture i = host::monitor_picture(p, 960, 720, host::Scaling::Integer, false);
  ASSERT_EQ(i.width, 960);
  ASSERT_EQ(i.height, 720);
  EXPECT_EQ(i.pixel_aspect, 1.0);
  EXPECT_EQ(i.rgb[0], 0u);
  EXPECT_EQ(i.rgb[59 * 960 + 500], 0u);
  EXPECT_EQ(i.rgb[660 * 960 + 500], 0u);
  for (const auto& [x, y] : {std::pair{0, 0}, {319, 199}, {100, 57}}) {
    for (int d = 0; d < 9; ++d) {
      EXPECT_EQ(i.rgb[size_t(60 + y * 3 + d / 3) * 960 + size_t(x * 3 + d % 3)],
                p.rgb[size_t(y) * 320 + size_t(x)]);
    }
  }
  // Sharp fills the box.
  const host::Picture s = host::monitor_picture(p, 960, 720, host::Scaling::Sharp, false);
  EXPECT_EQ(s.rgb[0], p.rgb[0]);
  EXPECT_EQ(s.rgb.back(), p.rgb.back());
}

}  // namespace
