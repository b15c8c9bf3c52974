// The 256-colour look-up alone, the vector kernel beside the portable loop,
// over the line lengths the scan-out meets (320 pixels of mode X, the
// widest line) and a whole 320x200 frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pc/vga/palette_lookup.h"

namespace {

struct Line {
  std::vector<uint8_t> in;
  std::vector<uint32_t> rgb, out;
  pc::vga::PaletteBytes split;
  explicit Line(size_t n) : in(n), rgb(256), out(n) {
    for (size_t k = 0; k < n; ++k) in[k] = static_cast<uint8_t>(k * 7 + (k >> 9));
    for (uint32_t k = 0; k < 256; ++k) rgb[k] = (k * 2654435761u) & 0xFFFFFFu;
    split.split(rgb.data());
  }
};

// items_per_second: pixels a second (1G/s = one pixel a nanosecond).
void report(benchmark::State& state, size_t n) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_PaletteLookupScalar(benchmark::State& state) {
  Line line(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    pc::vga::lookup_palette_scalar(line.rgb.data(), line.in.data(), line.in.size(),
                                   line.out.data());
    benchmark::ClobberMemory();
  }
  report(state, line.in.size());
}
BENCHMARK(BM_PaletteLookupScalar)->ArgName("pixels")->Arg(320)->Arg(2304)->Arg(64000);

void BM_PaletteLookupAvx512(benchmark::State& state) {
  if (!pc::vga::palette_vector_supported()) {
    state.SkipWithError("this CPU lacks AVX-512 VBMI");
    return;
  }
  Line line(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    pc::vga::lookup_palette_avx512(line.split, line.in.data(), line.in.size(), line.out.data());
    benchmark::ClobberMemory();
  }
  report(state, line.in.size());
}
BENCHMARK(BM_PaletteLookupAvx512)->ArgName("pixels")->Arg(320)->Arg(2304)->Arg(64000);

}  // namespace
