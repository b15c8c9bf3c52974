// palette_cycle: animation without drawing. Rings of 64 colours are drawn
// once; then the picture fades in from black, its colours cycle outward,
// and it fades out again. Only the DAC changes, one palette a frame:
// write_palette waits for the retrace before it writes, so each step shows
// for exactly one frame.
//
// Shows: a palette run in machine memory (a far pointer), scale_palette
//   for fades, rotate_palette for cycling.
// Calls: gfx_init, pc::data_alloc, set_write_planes, fast_fill, fill_circle,
//   scale_palette, rotate_palette, write_palette, pc::key_waiting,
//   pc::key_read, gfx_close, wxl::run.
// Run: palette_cycle --headless --frames 200 --record palette_cycle.gif
#include "gfx/gfx.h"
#include "host/wxl.h"
#include "pc/pc.h"

namespace {

constexpr int16_t kRingColours = 64;  // entries 1 to 64 cycle
constexpr int16_t kFadeSteps = 32;

// A smooth loop of colours: red up, green up, red down, green down.
void make_ramp(FarPtr ramp) {
  for (int i = 0; i < kRingColours; ++i) {
    const int phase = i / 16, level = (i % 16) * 4;
    const int r = phase == 0 ? level : phase == 1 ? 63 : phase == 2 ? 63 - level : 0;
    const int g = phase == 0 ? 0 : phase == 1 ? level : phase == 2 ? 63 : 63 - level;
    pc::poke8(ramp + 3 * i, static_cast<uint8_t>(r));
    pc::poke8(ramp + (3 * i + 1), static_cast<uint8_t>(g));
    pc::poke8(ramp + (3 * i + 2), static_cast<uint8_t>(63 - g));
  }
}

void palette_cycle() {
  gfx_init();
  // Palette runs live in the machine's memory, as the program's data.
  const FarPtr ramp = pc::data_alloc(3 * kRingColours);
  const FarPtr shown = pc::data_alloc(3 * kRingColours);
  make_ramp(ramp);

  set_write_planes(15);
  fast_fill(video_seg, draw_page[0], page_bytes, 0);
  for (int16_t r = 200; r > 0; r = static_cast<int16_t>(r - 3)) {
    fill_circle(160, 100, r, static_cast<uint16_t>(1 + (r / 3) % kRingColours));
  }

  // Fade in: 0% to 100% of the ramp's brightness.
  for (int16_t step = 0; step <= kFadeSteps; ++step) {
    scale_palette(kRingColours, static_cast<int16_t>(step * 100 / kFadeSteps), ramp, shown);
    write_palette(1, kRingColours, shown);
  }
  // Cycle until a key: each frame the ramp starts one entry further on.
  int16_t start = 0;
  while (!pc::key_waiting()) {
    rotate_palette(kRingColours, start, 1, ramp, shown);
    write_palette(1, kRingColours, shown);
    start = static_cast<int16_t>((start + 1) % kRingColours);
  }
  pc::key_read();
  // Fade out from the colours last shown (copied: scale_palette reads one
  // run and writes another).
  rotate_palette(kRingColours, 0, 1, shown, ramp);
  for (int16_t step = kFadeSteps; step >= 0; --step) {
    scale_palette(kRingColours, static_cast<int16_t>(step * 100 / kFadeSteps), ramp, shown);
    write_palette(1, kRingColours, shown);
  }
  gfx_close();
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = palette_cycle;
  program.command = "PALCYCLE";
  program.title = "the palette-cycling example";
  return wxl::run(argc, argv, program);
}
