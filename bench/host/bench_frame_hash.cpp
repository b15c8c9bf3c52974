// The frame hash of one picture beside its floor, a pass that only reads
// each of its bytes once, over the pictures the tour hashes (320x400 for the
// 200-line modes, 720x400 for text) and over a piece small enough to stay
// in the first-level cache (the hash's own speed, memory aside).
// bytes_per_second: of the picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/frame_hash.h"

namespace {

struct Picture {
  std::vector<uint32_t> rgb;
  pc::Frame frame;
  Picture(int64_t width, int64_t lines) : rgb(static_cast<size_t>(width * lines)) {
    for (size_t i = 0; i < rgb.size(); ++i) {
      rgb[i] = ((static_cast<uint32_t>(i) * 2654435761u) >> 8) & 0x7F7F7Fu;
    }
    frame.width = static_cast<uint16_t>(width);
    frame.lines = static_cast<uint16_t>(lines);
    frame.rgb = rgb.data();
  }
};

void report(benchmark::State& state, const Picture& p) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(p.rgb.size() * sizeof(uint32_t)));
}

void BM_FrameHash(benchmark::State& state) {
  Picture p(state.range(0), state.range(1));
  for (auto _ : state) {
    // (One pixel changes, so that nothing of the hash can be kept.)
    p.rgb[0] ^= 1;
    benchmark::DoNotOptimize(host::frame_hash(p.frame));
  }
  report(state, p);
}
BENCHMARK(BM_FrameHash)
    ->ArgNames({"width", "lines"})
    ->Args({320, 400})
    ->Args({720, 400})
    ->Args({64, 64});

// The floor: every byte of the picture read once, by the C library's
// vector scan for a byte no pixel has (no component is above 7Fh).
void BM_FrameReadFloor(benchmark::State& state) {
  Picture p(state.range(0), state.range(1));
  for (auto _ : state) {
    p.rgb[0] ^= 1;
    benchmark::DoNotOptimize(std::memchr(p.rgb.data(), 0xFF, p.rgb.size() * sizeof(uint32_t)));
  }
  report(state, p);
}
BENCHMARK(BM_FrameReadFloor)
    ->ArgNames({"width", "lines"})
    ->Args({320, 400})
    ->Args({720, 400})
    ->Args({64, 64});

}  // namespace
