// Separable nearest and area-weighted scaling.
#include "host/monitor_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Weights count 1/256; red and blue are mixed together in one word, green
// in another, so a pixel takes two multiplications per source pixel.
inline uint32_t mix(const uint32_t* const* src, const uint16_t* weight, int count) {
  uint32_t rb = 0x00800080, g = 0x00008000;  // rounding
  for (int k = 0; k < count; ++k) {
    const uint32_t c = *src[k];
    rb += (c & 0x00FF00FF) * weight[k];
    g += (c & 0x0000FF00) * weight[k];
  }
  return ((rb >> 8) & 0x00FF00FF) | ((g >> 8) & 0x0000FF00);
}

// Four pixels, stored as one.
typedef uint32_t U32x4 __attribute__((vector_size(16)));

// Two pixels, the usual case at an edge.
inline uint32_t mix2(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
  const uint32_t rb = (a & 0x00FF00FF) * wa + (b & 0x00FF00FF) * wb + 0x00800080;
  const uint32_t g = (a & 0x0000FF00) * wa + (b & 0x0000FF00) * wb + 0x00008000;
  return ((rb >> 8) & 0x00FF00FF) | ((g >> 8) & 0x0000FF00);
}

}  // namespace

void MonitorScaler::Axis::build(int src, int dst, bool smooth) {
  taps.assign(static_cast<size_t>(dst), Tap{});
  weight.clear();
  // Past 8 source pixels to an output pixel (a window far smaller than the
  // picture) the mix would drop some: take the nearest instead.
  if (smooth && src > 7 * dst) smooth = false;
  for (int o = 0; o < dst; ++o) {
    Tap& t = taps[static_cast<size_t>(o)];
    t.at = static_cast<uint32_t>(weight.size());
    if (!smooth) {
      // The source pixel under the output pixel's centre.
      t.first = static_cast<uint16_t>((int64_t{2} * o + 1) * src / (int64_t{2} * dst));
      continue;
    }
    // In units where a source pixel is `dst` long and an output pixel
    // `src` long, output pixel o covers [o * src, (o + 1) * src).
    const int64_t lo = int64_t{o} * src, hi = lo + src;
    int64_t covered = 0;
    int used = 0;
    for (int64_t s = lo / dst; s * dst < hi && s < src; ++s) {
      const int64_t overlap = std::min(hi, (s + 1) * dst) - std::max(lo, s * dst);
      // Rounded cumulative weights, so that they add up to 256 exactly.
      const int64_t before = (covered * 256 + src / 2) / src;
      covered += overlap;
      const int64_t after = (covered * 256 + src / 2) / src;
      if (after == before) continue;  // a sliver too thin to count
      if (used == 0) t.first = static_cast<uint16_t>(s);
      // A sliver skipped between two counted pixels cannot happen: a
      // pixel wholly inside the interval weighs at least 256 * dst / src.
      weight.push_back(static_cast<uint16_t>(after - before));
      ++used;
    }
    t.count = static_cast<uint8_t>(used);
    t.w0 = weight[t.at];
    t.w1 = used > 1 ? weight[t.at + 1] : 0;
  }
  runs.clear();
  blocks = 0;
  any_mix = false;
  if (!std::all_of(taps.begin(), taps.end(), [](const Tap& t) { return t.count <= 2; })) return;
  // The taps go left to right: copies of a source pixel, then at most one
  // pixel across its right edge.
  int most = 0;
  for (size_t o = 0; o < taps.size();) {
    Run r;
    r.src = r.next = taps[o].first;
    while (o < taps.size() && taps[o].count == 1 && taps[o].first == r.src) {
      ++r.copies;
      ++o;
    }
    if (o < taps.size() && taps[o].count == 2 && taps[o].first == r.src) {
      r.next = static_cast<uint16_t>(r.src + 1);
      r.mixes = 1;
      r.w0 = taps[o].w0;
      r.w1 = taps[o].w1;
      any_mix = true;
      ++o;
    }
    most = std::max<int>(most, r.copies);
    runs.push_back(r);
  }
  blocks = (most + 3) / 4;
}

void MonitorScaler::configure(int src_w, int src_h, int dst_w, int dst_h, bool smooth_x,
                              bool smooth_y) {
  src_w_ = std::max(0, src_w);
  src_h_ = std::max(0, src_h);
  dst_w_ = src_w_ > 0 ? std::max(0, dst_w) : 0;
  dst_h_ = src_h_ > 0 ? std::max(0, dst_h) : 0;
  smooth_x_ = smooth_x;
  smooth_y_ = smooth_y;
  across_.build(src_w_, dst_w_, smooth_x);
  down_.build(src_h_, dst_h_, smooth_y);
  // Room past a row for a run's whole blocks and its mix.
  row_stride_ = size_t(dst_w_) + (across_.runs.empty() ? 0 : size_t(4 * across_.blocks + 1));
  rows_.assign(size_t(src_h_) * row_stride_, 0);
}

template <int kBlocks, bool kMix>
void MonitorScaler::take_runs(const uint32_t* src, int y0, int y1) {
  const Run* runs = across_.runs.data();
  const size_t n = across_.runs.size();
  const int blocks = kBlocks > 0 ? kBlocks : across_.blocks;
  const uint32_t bits = mixed_bits_;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* in = src + size_t(y) * size_t(src_w_);
    uint32_t* out = rows_.data() + size_t(y) * row_stride_;
    for (size_t i = 0; i < n; ++i) {
      const Run& r = runs[i];
      const uint32_t c = in[r.src];
      const U32x4 four = {c, c, c, c};
      for (int b = 0; b < blocks; ++b) std::memcpy(out + 4 * b, &four, sizeof four);
      out += r.copies;
      if (kMix) {
        *out = mix2(c, in[r.next], r.w0, r.w1) | bits;
        out += r.mixes;
      }
    }
  }
}

void MonitorScaler::take_rows(const uint32_t* src, int y0, int y1) {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, src_h_);
  if (!across_.runs.empty()) {
    const bool mix = across_.any_mix;
    switch (across_.blocks) {
      case 1: mix ? take_runs<1, true>(src, y0, y1) : take_runs<1, false>(src, y0, y1); break;
      case 2: mix ? take_runs<2, true>(src, y0, y1) : take_runs<2, false>(src, y0, y1); break;
      default: mix ? take_runs<0, true>(src, y0, y1) : take_runs<0, false>(src, y0, y1); break;
    }
    return;
  }
  const Tap* taps = across_.taps.data();
  const size_t w = size_t(dst_w_);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* in = src + size_t(y) * size_t(src_w_);
    uint32_t* out = rows_.data() + size_t(y) * row_stride_;
    for (size_t o = 0; o < w; ++o) {
      const Tap& t = taps[o];
      const uint32_t* p = in + t.first;
      if (t.count == 1) {
        out[o] = *p;
      } else if (t.count == 2) {
        out[o] = mix2(p[0], p[1], t.w0, t.w1) | mixed_bits_;
      } else {
        const uint32_t* mixed[8];
        const int m = std::min<int>(t.count, 8);
        for (int k = 0; k < m; ++k) mixed[k] = p + k;
        out[o] = mix(mixed, &across_.weight[t.at], m) | mixed_bits_;
      }
    }
  }
}

std::pair<int, int> MonitorScaler::rows_reached(int y0, int y1) const {
  int first = dst_h_, last = 0;
  for (int o = 0; o < dst_h_; ++o) {
    const Tap& t = down_.taps[size_t(o)];
    const int a = t.first, b = a + t.count;
    if (b > y0 && a < y1) {
      first = std::min(first, o);
      last = o + 1;
    }
  }
  return first < last ? std::make_pair(first, last) : std::make_pair(0, 0);
}

void MonitorScaler::draw_rows(int o0, int o1, uint32_t* dst, size_t stride) const {
  o0 = std::max(o0, 0);
  o1 = std::min(o1, dst_h_);
  const size_t w = size_t(dst_w_);
  for (int o = o0; o < o1; ++o) {
    const Tap& t = down_.taps[size_t(o)];
    uint32_t* out = dst + size_t(o) * stride;
    const uint32_t* row = rows_.data() + size_t(t.first) * row_stride_;
    if (t.count == 1) {
      std::memcpy(out, row, w * sizeof(uint32_t));
    } else if (t.count == 2) {
      const uint32_t* next = row + row_stride_;
      const uint32_t wa = t.w0, wb = t.w1, bits = mixed_bits_;
      for (size_t x = 0; x < w; ++x) out[x] = mix2(row[x], next[x], wa, wb) | bits;
    } else {
      const int m = std::min<int>(t.count, 8);
      const uint16_t* weight = &down_.weight[t.at];
      const uint32_t* mixed[8];
      for (size_t x = 0; x < w; ++x) {
        for (int k = 0; k < m; ++k) mixed[k] = row + size_t(k) * row_stride_ + x;
        out[x] = mix(mixed, weight, m) | mixed_bits_;
      }
    }
  }
}

}  // namespace host
