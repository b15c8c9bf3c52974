// Menu entry H, palette control: "bhole.pcx" drawn in the default palette,
// then faded in from black while two colour ranges cycle the opposite way
// (scale_palette, rotate_palette, write_palette); after a key, a hue sweep
// with the cycling (adjust_palette_hsv). A second key returns.
#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

namespace {

void copy_palette(FarPtr from, FarPtr to) {
  for (int i = 0; i < kPaletteBytes; ++i) pc::poke8(to + i, pc::peek8(from + i));
}

int16_t wrap16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace

void demo_palette() {
  int16_t width = 0;
  int16_t height = 0;
  // Flags 9: draw over the menu and keep the palette; the DAC is not changed.
  if (load_pcx("bhole.pcx", 0, 0, &width, &height, nullptr, base_palette, 9) < 0) {
    show_message(0, 50, "bhole.pcx File Not Found !!");
    return;
  }
  // Entry 0 stays as the file gives it for the whole demonstration.
  copy_palette(base_palette, shown_palette);

  // Fade in over 101 frames; entries 1-15 and 16-50 cycle in opposite ways.
  int16_t n = 0;
  while (!pc::key_waiting()) {
    if (n <= 100) scale_palette(256, n, base_palette, work_palette);
    rotate_palette(15, n, 1, palette_entry(work_palette, 1), palette_entry(shown_palette, 1));
    rotate_palette(35, n, -1, palette_entry(work_palette, 16), palette_entry(shown_palette, 16));
    rotate_palette(205, 0, 1, palette_entry(work_palette, 51), palette_entry(shown_palette, 51));
    write_palette(0, 256, shown_palette);
    n = wrap16(n + 1);
  }
  pc::key_read();

  // Hue sweep of entries 0-61: 100, 0, 1, ... 100, 0, ... percent. With n
  // falling, entries 1-15 cycle backward and 16-50 keep their direction.
  int16_t m = 100;
  while (!pc::key_waiting()) {
    adjust_palette_hsv(62, static_cast<int16_t>(m % 101), 100, 100, base_palette, work_palette);
    rotate_palette(15, n, 1, palette_entry(work_palette, 1), palette_entry(shown_palette, 1));
    rotate_palette(35, n, 1, palette_entry(work_palette, 16), palette_entry(shown_palette, 16));
    write_palette(0, 256, shown_palette);
    n = wrap16(n - 1);
    m = wrap16(m + 1);
  }
  pc::key_read();
}

}  // namespace demo
