// The monitor scaler on a whole changing frame, as the page (in wasm) and
// the window draw each frame of an animation: a 320x200 picture into the
// boxes a 1024x820 page and the default window give it, sharp (area
// weighting on an axis that is not a whole multiple), beside the copy of
// the same number of output pixels, the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/monitor_layout.h"
#include "host/monitor_scaler.h"

namespace {

std::vector<uint32_t> picture(int w, int h) {
  std::vector<uint32_t> p(size_t(w) * size_t(h));
  uint32_t x = 12345;
  for (uint32_t& c : p) {
    x = x * 1103515245u + 12345u;
    c = (x >> 8) & 0xFFFFFFu;
  }
  return p;
}

void BM_SharpFrame(benchmark::State& state) {
  const int box_w = static_cast<int>(state.range(0)), box_h = static_cast<int>(state.range(1));
  const host::MonitorLayout m = host::lay_out(box_w, box_h, 320, 200, host::Scaling::Sharp);
  host::MonitorScaler scaler;
  scaler.configure(320, 200, m.picture.w, m.picture.h, m.smooth_x, m.smooth_y);
  const std::vector<uint32_t> src = picture(320, 200);
  std::vector<uint32_t> out(size_t(m.picture.w) * size_t(m.picture.h));
  for (auto _ : state) {
    scaler.draw(src.data(), out.data(), size_t(m.picture.w));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(BM_SharpFrame)->Args({980, 735})->Args({960, 720});

void BM_CopyFrameFloor(benchmark::State& state) {
  const size_t n = size_t(state.range(0)) * size_t(state.range(1));
  std::vector<uint32_t> a(n, 1), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n * sizeof(uint32_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n));
}
BENCHMARK(BM_CopyFrameFloor)->Args({980, 735})->Args({960, 720});

}  // namespace
