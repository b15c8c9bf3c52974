// Program entry, main menu and shutdown: the start-up fade, the menu cycle
// and the stretch effect into text mode.
#include "demo/program.h"

#include <utility>

#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

FarPtr base_palette;
FarPtr work_palette;
FarPtr shown_palette;

const DemoEntry kDemos[16] = {
    {'a', " A. DRAWING PIXEL    ", demo_pixels},
    {'b', " B. HORZ,VERT & GENERAL LINE", demo_lines},
    {'c', " C. BOX & BAR ", demo_boxes},
    {'d', " D. FAST CLEAR SCREEN", demo_fast_clear},
    {'e', " E. CIRCLE DRAW", demo_circles},
    {'f', " F. TRIANGLE FLILLING", demo_triangles},
    {'g', " G. AREA FILLING     ", demo_area_fill},
    {'h', " H. PALETTE CONTROL  ", demo_palette},
    {'i', " I. GETTING DRAW IMAGE", demo_get_image},
    {'j', " J. SPRITE DRAWING   ", demo_sprites},
    {'k', " K. SPRITE ZOOMING   ", demo_sprite_zoom},
    {'l', " L. BITMAP DRAWING   ", demo_bitmap},
    {'m', " M. BITMAP ZOOMING   ", demo_bitmap_zoom},
    {'n', " N. HARDWARE SCROLL  ", demo_pages},
    {'o', " O. PAGE FLIPPING ANIMATION", demo_page_flip},
    {'p', " P. OTHER RESOLUTION       ", demo_resolutions},
};

namespace {

constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeyFirst = 'a';
constexpr uint8_t kKeyRedraw = 'q';

AfterDemoHook g_after_demo;

// Draws the menu on page 0, reads keys until one is handled; 0 after ESC.
int main_menu() {
  default_palette();
  show_page(page_table[0][0]);
  draw_page = page_table[0];
  clear_work_page();
  set_clip(0, 0, 319, 199);

  draw_text(70, 3, "WXL GRAPHIC FUNCTION", 255, 109);
  frame(69, 1, 162, 11, 3);
  for (int i = 0; i < 16; ++i) {
    draw_text(50, static_cast<int16_t>(20 + 10 * i), kDemos[i].title, 224, 128);
  }
  draw_text(50, 185, "ESC    QUIT          ", 28, 16);

  for (;;) {
    const uint8_t key = pc::key_read();
    if (key == kKeyEsc) return 0;
    if (key < kKeyFirst || key > kKeyRedraw) continue;
    if (key == kKeyRedraw) return 1;
    const DemoEntry& entry = kDemos[key - kKeyFirst];
    entry.run();
    if (g_after_demo) g_after_demo(entry.key);
    return 1;
  }
}

}  // namespace

void set_after_demo_hook(AfterDemoHook hook) {
  g_after_demo = std::move(hook);
}

void reset_program() {
  reset_random();
  reset_display_state();
  base_palette = work_palette = shown_palette = FarPtr{};
}

void program_main() {
  // The program's static palette buffers (zeroed, as its BSS would be).
  base_palette = pc::data_alloc(kPaletteBytes);
  work_palette = pc::data_alloc(kPaletteBytes);
  shown_palette = pc::data_alloc(kPaletteBytes);

  // The 8x8 character set from interrupt vector 43h, before any mode change.
  font_ptr = FarPtr(pc::peek16(0x0000, 0x010E), pc::peek16(0x0000, 0x010C));

  // Fade the text screen to black over 101 frames.
  read_palette(0, 256, base_palette);
  for (int16_t percent = 100; percent >= 0; --percent) {
    scale_palette(256, percent, base_palette, shown_palette);
    write_palette(0, 256, shown_palette);
  }

  // Without a VGA, gfx_init prints its message and ends the program.
  gfx_init();
  while (main_menu() != 0) {
  }

  // Stretch the picture away: each row on 2 up to 32 scan lines.
  for (uint16_t lines = 1; lines <= 31; ++lines) {
    wait_retrace();
    set_scan_repeat(0, lines);
  }
  gfx_close();
}

}  // namespace demo
