// The demonstration program's own globals and the demonstrations, shared by
// the menu and the demonstration files. Hosts see program.h only.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

namespace demo {

// The three palette buffers (768 bytes each) in the program's data segment,
// allocated at each program start (program.cpp).
extern FarPtr base_palette;   // the palette found at start-up, then a picture's
extern FarPtr work_palette;   // scaled or hue-adjusted copy of base_palette
extern FarPtr shown_palette;  // the block written to the DAC each frame

inline constexpr int kPaletteBytes = 768;

// Entry `index` of a palette buffer (3 bytes per entry).
inline FarPtr palette_entry(FarPtr palette, int index) {
  return palette + 3 * index;
}

// The C library's example generator: 0 to 32767, seed 1 (random.cpp).
int16_t rand();
// rand() x n / 32768 with the product in 32 bits: 0 to n - 1.
int16_t random_below(int16_t n);
// Seed back to 1, as at program load.
void reset_random();
// A random circle of the circle demonstrations, drawn x, y, r, colour:
// centre on the 320x200 page, radius below 160, colour below 255.
struct RandomCircle {
  int16_t x, y, r;
  uint16_t colour;
};
RandomCircle random_circle();

// Shared steps (frame.cpp).
void clear_work_page();  // all planes on, work page to colour 0
void set_clip(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // inclusive bounds
// Clip rectangle (x1, y1)-(x2, y2) and a colour-255 box just outside it.
void set_clip_with_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The usual opening: work page cleared, clip rectangle (20, 10)-(299, 189)
// boxed; open_demo() then draws the title at (50, 0).
void open_demo_frame();
void open_demo(const char* title, uint16_t colour, uint16_t shadow);
// Latch copy of page `from` to page `to` (write mode 1, then 0 again).
void copy_page(int from, int to);
// A failure message in colour 255 without shadow, left until a key is read.
void show_message(int16_t x, int16_t y, const char* text);

// Shape demonstrations (shapes.cpp).
void demo_pixels();
void demo_lines();
void demo_boxes();
void demo_fast_clear();
void demo_circles();
void demo_triangles();
void demo_area_fill();

// Image and sprite demonstrations (get_image.cpp, sprites.cpp).
void demo_get_image();
void demo_sprites();
void demo_sprite_zoom();

// Palette, scroll, page-flip and resolution demonstrations.
void demo_palette();      // palette.cpp
void demo_pages();        // pages.cpp
void demo_page_flip();    // page_flip.cpp
void demo_resolutions();  // resolutions.cpp

// Bitmap text demonstrations (bitmaps.cpp).
void demo_bitmap();
void demo_bitmap_zoom();

}  // namespace demo
