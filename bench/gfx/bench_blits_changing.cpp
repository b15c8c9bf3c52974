// Blits and zooms whose every call changes the screen, as an animation's
// do: two images in turn, so that each blit's writes change memory and the
// beam stays armed (the path of the demonstrations' sprites), beside the
// floor of the same bytes copied in host memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace {

constexpr int kSide = 64;
constexpr int kPixels = kSide * kSide;

// Two 64 x 64 images on the far heap, about one pixel in eight 0
// (transparent for the sprites) in both, every other pixel different.
struct ChangingRig {
  pc::Machine machine;
  pc::MachineScope scope{machine};
  pc::FarPtr images[2];

  ChangingRig() {
    gfx_init();
    set_write_planes(15);
    for (int k = 0; k < 2; ++k) {
      images[k] = pc::heap_alloc(kPixels);
      for (int i = 0; i < kPixels; ++i) {
        const int v = (i * 37 + i / kSide * 11 + k * 5) & 0xFF;
        pc::poke8(images[k] + i, static_cast<uint8_t>(v % 8 == 0 ? 0 : v));
      }
    }
  }
};

void BM_ChangingFloor64x64(benchmark::State& state) {
  std::vector<uint8_t> src[2] = {std::vector<uint8_t>(kPixels, 7),
                                 std::vector<uint8_t>(kPixels, 9)};
  std::vector<uint8_t> dst(kPixels);
  int k = 0;
  for (auto _ : state) {
    std::memcpy(dst.data(), src[k].data(), kPixels);
    k ^= 1;
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_ChangingFloor64x64);

// Code 0: as stored; 5: turned (the source walked across its rows).
void BM_PutSpriteChanging64x64(benchmark::State& state) {
  ChangingRig rig;
  const auto code = static_cast<uint16_t>(state.range(0));
  int k = 0;
  for (auto _ : state) {
    put_sprite(rig.images[k].seg, rig.images[k].off, kSide, kSide, kSide, draw_page[40], 100,
               row_bytes, code);
    k ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutSpriteChanging64x64)->Arg(0)->Arg(5);

// Factor 64 (2x: 128 x 128 on screen).
void BM_ZoomSpriteChanging(benchmark::State& state) {
  ChangingRig rig;
  const int screen = kSide * 64 / 32;
  int k = 0;
  for (auto _ : state) {
    zoom_image(100, 40, rig.images[k], kSide, kSide, 64, 64, 0);
    k ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * screen * screen);
}
BENCHMARK(BM_ZoomSpriteChanging);

}  // namespace
