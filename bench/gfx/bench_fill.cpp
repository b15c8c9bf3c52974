// Whole-page clears and filled shapes through the machine, each beside the
// same work on a plain byte array.
#include "machine_rig.h"

namespace gfx_bench {
namespace {

// fast_fill of one 320x200 page with all planes on: 8000 word stores.
void BM_FastFillPage(benchmark::State& state) {
  MachineRig rig;
  uint16_t colour = 0;
  for (auto _ : state) {
    fast_fill(video_seg, page_table[1][0], page_bytes, ++colour);
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_FastFillPage);

void BM_FastFillPage_Floor(benchmark::State& state) {
  Canvas canvas;
  uint8_t colour = 0;
  for (auto _ : state) {
    std::memset(canvas.bytes.data(), ++colour, canvas.bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_FastFillPage_Floor);

// hspan over a whole row, every row of a page.
void BM_HSpan(benchmark::State& state) {
  MachineRig rig;
  uint16_t colour = 0;
  for (auto _ : state) {
    ++colour;
    for (int16_t y = 0; y < 200; ++y) hspan(draw_page[y], 1, 318, colour);
  }
  state.SetItemsProcessed(state.iterations() * 200 * 318);
}
BENCHMARK(BM_HSpan);

void BM_HSpan_Floor(benchmark::State& state) {
  Canvas canvas;
  uint8_t colour = 0;
  for (auto _ : state) {
    ++colour;
    for (int y = 0; y < 200; ++y) std::memset(canvas.row(y) + 1, colour, 318);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 200 * 318);
}
BENCHMARK(BM_HSpan_Floor);

// Bars of 61 x 41 pixels, clipped, across the page.
void BM_Bar(benchmark::State& state) {
  MachineRig rig;
  uint16_t colour = 0;
  for (auto _ : state) {
    ++colour;
    for (int16_t i = 0; i < 16; ++i) {
      const int16_t x = static_cast<int16_t>(i * 17), y = static_cast<int16_t>(i * 9);
      bar(x, y, static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 40), colour);
    }
  }
  state.SetItemsProcessed(state.iterations() * 16 * 61 * 41);
}
BENCHMARK(BM_Bar);

void BM_Bar_Floor(benchmark::State& state) {
  Canvas canvas;
  uint8_t colour = 0;
  for (auto _ : state) {
    ++colour;
    for (int i = 0; i < 16; ++i) {
      for (int y = i * 9; y <= i * 9 + 40; ++y) std::memset(canvas.row(y) + i * 17, colour, 61);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 16 * 61 * 41);
}
BENCHMARK(BM_Bar_Floor);

// Filled circles of radius 60 (the midpoint spans, rows written repeatedly).
void BM_FillCircle(benchmark::State& state) {
  MachineRig rig;
  uint16_t colour = 0;
  for (auto _ : state) fill_circle(160, 100, 60, ++colour);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillCircle);

// The same midpoint scheme filling spans with memset on the byte array.
void BM_FillCircle_Floor(benchmark::State& state) {
  Canvas canvas;
  uint8_t colour = 0;
  const auto span = [&](int x1, int y, int x2) {
    std::memset(canvas.row(y) + x1, colour, static_cast<size_t>(x2 - x1 + 1));
  };
  for (auto _ : state) {
    ++colour;
    const int cx = 160, cy = 100, r = 60;
    int a = 0, b = r, d = 1 - r, de = 3, dse = 5 - 2 * r;
    span(cx - r, cy, cx + r);
    while (b >= a) {
      ++a;
      if (d < 0) {
        d += de;
      } else {
        d += dse;
        dse += 2;
        --b;
      }
      de += 2;
      dse += 2;
      span(cx - a, cy + b, cx + a);
      span(cx - a, cy - b, cx + a);
      span(cx - b, cy + a, cx + b);
      span(cx - b, cy - a, cx + b);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillCircle_Floor);

}  // namespace
}  // namespace gfx_bench
