// The GIF's LZW encoder alone, on indices shaped as the recorder gives it:
// a busy picture framed twice across and down (the 320x200 modes), a
// text-like frame of few colours in runs, and a mostly clear rectangle.
// Items are indices; the tour's recording encodes about 340 M of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/gif_lzw.h"

namespace {

enum Shape : int64_t { kFramedPicture, kTextLike, kMostlyClear };

// 640x400 indices below 2^bits from a fixed rule.
std::vector<uint8_t> indices_of(Shape shape, int bits) {
  const size_t w = 640, h = 400;
  std::vector<uint8_t> v(w * h);
  uint32_t x = 12345;
  const auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return x >> 16;
  };
  const uint32_t mask = (1u << bits) - 1;
  for (size_t row = 0; row < h; ++row) {
    for (size_t col = 0; col < w; ++col) {
      uint8_t& out = v[row * w + col];
      switch (shape) {
        case kFramedPicture:
          // A smooth picture with noise, each pixel twice across and down.
          if (row % 2 == 1) {
            out = v[(row - 1) * w + col];
          } else if (col % 2 == 1) {
            out = v[row * w + col - 1];
          } else {
            out = static_cast<uint8_t>(((col / 16 + row / 16) + (next() & 3)) & mask);
          }
          break;
        case kTextLike:
          // Cells of 9 x 16 with a glyph's few dots on a background.
          out = static_cast<uint8_t>(((col % 9) * 7 + (row % 16) * 3 + row / 16) % 11 < 3
                                         ? (row / 16 + col / 9) & mask
                                         : 1);
          break;
        case kMostlyClear:
          out = static_cast<uint8_t>(next() % 97 == 0 ? next() & mask : mask);
          break;
      }
    }
  }
  return v;
}

void BM_GifLzw(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const int bits = static_cast<int>(state.range(1));
  const std::vector<uint8_t> indices = indices_of(shape, bits);
  host::GifLzw lzw;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    lzw.encode(indices.data(), indices.size(), bits, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * indices.size()));
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_GifLzw)
    ->ArgNames({"shape", "bits"})
    ->Args({kFramedPicture, 6})
    ->Args({kFramedPicture, 7})
    ->Args({kFramedPicture, 5})
    ->Args({kTextLike, 3})
    ->Args({kTextLike, 4})
    ->Args({kMostlyClear, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
