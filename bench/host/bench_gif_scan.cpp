// The GIF recorder's scan of a kept picture against the one before it
// (the changed rectangle, the colours and indices of its pixels), on the
// shapes the tour brings: a sprite moved over a busy 320x200 picture, the
// picture scrolled by a line (every row changed), a new screen (no
// picture before of the size) and the picture again (nothing changed).
// Items are the picture's pixels.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "host/gif_writer.h"

namespace {

enum Shape : int64_t { kSpriteMoved, kScrolled, kNewScreen, kUnchanged };

// A busy 320x200 picture of about 200 colours from a fixed rule, its rows
// from `first_row` on.
host::Picture busy(int first_row) {
  host::Picture p;
  p.width = 320;
  p.height = 200;
  p.rgb.resize(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint32_t v = uint32_t((x / 3 + (y + first_row) / 2) % 50 + (x * 7 + y) % 4 * 50);
      p.rgb[size_t(y) * 320 + size_t(x)] = v * 0x010305u & 0xFFFFFF;
    }
  }
  return p;
}

void BM_GifScan(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const host::Picture before = busy(0);
  host::Picture p = shape == kScrolled ? busy(1) : before;
  if (shape == kSpriteMoved) {
    // A 48x40 sprite of its own four colours, moved 8 pixels: its old
    // place shows the picture again, its new place the sprite.
    for (int y = 80; y < 120; ++y) {
      for (int x = 100; x < 156; ++x) {
        const bool sprite = x >= 108;
        p.rgb[size_t(y) * 320 + size_t(x)] =
            sprite ? 0xFF0000u + uint32_t((x + y) % 4) : before.rgb[size_t(y) * 320 + size_t(x)];
      }
    }
  }
  host::GifRecorder rec;
  host::GifScan scan;
  for (auto _ : state) {
    if (shape == kNewScreen) {
      rec.scan(p, nullptr, 0, 0, scan);
    } else {
      rec.scan(p, before.rgb.data(), before.width, before.height, scan);
    }
    benchmark::DoNotOptimize(scan.indices.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 320 * 200);
  state.counters["colours"] = static_cast<double>(scan.colours.size());
}
BENCHMARK(BM_GifScan)
    ->ArgName("shape")
    ->Arg(kSpriteMoved)
    ->Arg(kScrolled)
    ->Arg(kNewScreen)
    ->Arg(kUnchanged)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
