// Frame collapsing and colour indexing.
#include "host/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

Picture picture_from_frame(const pc::Frame& frame) {
  Picture p;
  picture_from_frame(frame, p);
  return p;
}

namespace {

// Copies `n` pixels with stores that go around this core's caches, where
// the processor has them: for a buffer that other threads read between
// copies, each line otherwise to be won back from their caches first.
void copy_streaming(uint32_t* to, const uint32_t* from, size_t n) {
#if defined(__SSE2__)
  size_t i = 0;
  while (i < n && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0) {
    to[i] = from[i];
    ++i;
  }
  for (; i + 4 <= n; i += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
  for (; i < n; ++i) to[i] = from[i];
#else
  std::memcpy(to, from, n * sizeof(uint32_t));
#endif
}

}  // namespace

void picture_from_frame(const pc::Frame& frame, Picture& p, bool streaming) {
  const uint16_t repeat = frame.row_repeat == 0 ? 1 : frame.row_repeat;
  p.width = frame.width;
  p.height = static_cast<uint16_t>(frame.lines / repeat);
  p.pixel_aspect = frame.pixel_aspect > 0 ? frame.pixel_aspect : 1.0;
  if (streaming) {
    // (A recycled buffer is already of the size, or filled once more.)
    p.rgb.resize(size_t{p.width} * p.height);
    for (size_t y = 0; y < p.height; ++y) {
      copy_streaming(p.rgb.data() + y * p.width, frame.rgb + y * repeat * frame.width, p.width);
    }
#if defined(__SSE2__)
    // Streaming stores are seen by other threads only after a fence.
    _mm_sfence();
#endif
    return;
  }
  // Copied, never filled first: the copy is on the machine's thread.
  if (repeat == 1) {
    p.rgb.assign(frame.rgb, frame.rgb + size_t{p.width} * p.height);
    return;
  }
  p.rgb.clear();
  p.rgb.reserve(size_t{p.width} * p.height);
  for (size_t y = 0; y < p.height; ++y) {
    const uint32_t* src = frame.rgb + y * repeat * frame.width;
    p.rgb.insert(p.rgb.end(), src, src + p.width);
  }
}

bool index_colours(const Picture& picture, IndexedPicture& out) {
  out.palette.clear();
  out.index.resize(picture.rgb.size());
  // Open addressing over 1024 slots; a slot holds colour + 1 (0 = empty).
  constexpr size_t kSlots = 1024;
  uint32_t keys[kSlots] = {};
  uint8_t values[kSlots];
  // In front of it, a direct-mapped cache of colours seen (dithered
  // pictures change colour at every pixel): one load and a compare for
  // almost every pixel, no branch on whether the colour changed.
  constexpr size_t kCached = 4096;
  uint32_t cached[kCached];
  uint8_t cached_index[kCached];
  std::fill(cached, cached + kCached, 0xFFFFFFFFu);  // no colour has the top byte set
  for (size_t i = 0; i < picture.rgb.size(); ++i) {
    const uint32_t c = picture.rgb[i] & 0xFFFFFF;
    const size_t line = (c ^ (c >> 11) ^ (c >> 19)) & (kCached - 1);
    if (cached[line] != c) {
      size_t slot = (c * 2654435761u) >> 22;
      while (keys[slot] != 0 && keys[slot] != c + 1) slot = (slot + 1) % kSlots;
      if (keys[slot] == 0) {
        if (out.palette.size() == 256) return false;
        keys[slot] = c + 1;
        values[slot] = static_cast<uint8_t>(out.palette.size());
        out.palette.push_back(c);
      }
      cached[line] = c;
      cached_index[line] = values[slot];
    }
    out.index[i] = cached_index[line];
  }
  return true;
}

void aspect_ratio_units(double pixel_aspect, uint32_t& per_unit_x, uint32_t& per_unit_y) {
  // Pixel width / height = per_unit_y / per_unit_x.
  uint32_t best_x = 1, best_y = 1;
  double best_error = 1e9;
  for (uint32_t x = 1; x <= 10000; ++x) {
    const double y = std::round(pixel_aspect * x);
    if (y < 1) continue;
    const double error = std::fabs(y / x - pixel_aspect);
    if (error < best_error - 1e-12) {
      best_error = error;
      best_x = x;
      best_y = static_cast<uint32_t>(y);
      if (error < 1e-9) break;
    }
  }
  per_unit_x = best_x;
  per_unit_y = best_y;
}

}  // namespace host
