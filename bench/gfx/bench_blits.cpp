// Blits, zoom, rotation and text on the emulated VGA, each beside the floor
// it is measured against (a host memcpy of the same bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace {

constexpr int kSide = 64;
constexpr int kPixels = kSide * kSide;

// A machine in the standard mode with a 64 x 64 image on its far heap,
// about one pixel in eight 0 (transparent for the sprites).
struct BlitRig {
  pc::Machine machine;
  pc::MachineScope scope{machine};
  pc::FarPtr image;

  BlitRig() {
    gfx_init();
    set_write_planes(15);
    image = pc::heap_alloc(kPixels);
    for (int i = 0; i < kPixels; ++i) {
      const int v = (i * 37 + i / kSide * 11) & 0xFF;
      pc::poke8(image + i, static_cast<uint8_t>(v % 8 == 0 ? 0 : v));
    }
  }
};

void BM_Memcpy64x64(benchmark::State& state) {
  std::vector<uint8_t> src(kPixels, 7), dst(kPixels);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kPixels);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_Memcpy64x64);

void BM_PutImage64x64(benchmark::State& state) {
  BlitRig rig;
  const auto code = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) {
    put_image(rig.image.seg, rig.image.off, kSide, kSide, kSide, draw_page[40], 100, row_bytes,
              code);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutImage64x64)->Arg(0)->Arg(5);

void BM_PutSprite64x64(benchmark::State& state) {
  BlitRig rig;
  for (auto _ : state) {
    put_sprite(rig.image.seg, rig.image.off, kSide, kSide, kSide, draw_page[40], 100, row_bytes, 0);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutSprite64x64);

// The sprite demonstrations' way: colour 0 left out, the high nibble of
// each pixel from latches loaded with a colour bank (Bit Mask 0Fh), so every
// store combines the CPU byte with the latches.
void BM_PutSpriteLatchBank64x64(benchmark::State& state) {
  BlitRig rig;
  set_latch_mask(0x0F, 0x30);
  for (auto _ : state) {
    put_sprite(rig.image.seg, rig.image.off, kSide, kSide, kSide, draw_page[40], 100, row_bytes, 0);
  }
  set_latch_mask(0xFF, 0);
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PutSpriteLatchBank64x64);

void BM_ZoomSpriteLatchBank(benchmark::State& state) {
  BlitRig rig;
  set_latch_mask(0x0F, 0x30);
  const int screen = kSide * 64 / 32;
  for (auto _ : state) zoom_image(100, 40, rig.image, kSide, kSide, 64, 64, 0);
  set_latch_mask(0xFF, 0);
  state.SetItemsProcessed(state.iterations() * screen * screen);
}
BENCHMARK(BM_ZoomSpriteLatchBank);

// Factor 64 (2x: 128 x 128 on screen) and 16 (0.5x: 32 x 32).
void BM_ZoomImage(benchmark::State& state) {
  BlitRig rig;
  const auto factor = static_cast<int16_t>(state.range(0));
  const int screen = kSide * factor / 32;
  for (auto _ : state) zoom_image(100, 40, rig.image, kSide, kSide, factor, factor, 16);
  state.SetItemsProcessed(state.iterations() * screen * screen);
}
BENCHMARK(BM_ZoomImage)->Arg(64)->Arg(16);

void BM_RotateSprite45(benchmark::State& state) {
  BlitRig rig;
  for (auto _ : state) rotate_sprite(160, 100, rig.image, kSide, kSide, 32, 45);
  // The 90 x 90 bounding box.
  state.SetItemsProcessed(state.iterations() * 90 * 90);
}
BENCHMARK(BM_RotateSprite45);

void BM_DrawTextMenuLine(benchmark::State& state) {
  BlitRig rig;
  font_ptr = pc::FarPtr(0xF000, 0xC000);
  const char* line = "f. Fast Clear Screen";
  for (auto _ : state) draw_text(40, 60, line, 224, 128);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(line)));
}
BENCHMARK(BM_DrawTextMenuLine);

}  // namespace
