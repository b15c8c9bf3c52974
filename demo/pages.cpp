// Menu entry N, hardware scroll: four work pages each with a disc and a
// label, shown in turn 120 times (show_page); the view scrolled down through
// all four pages (scroll_view); then a 640x400 virtual screen
// (set_page_geometry) panned around its edges. It reads no key.
#include "demo/demo.h"

namespace demo {

namespace {

void use_page(int k) {
  draw_page = page_table[k];
}

struct PageLabel {
  int page;
  int16_t disc_x;
  uint16_t disc_colour;
  int16_t text_y;
  const char* text;
};

// Page 3 first; the label of page 0 ends in a blank.
constexpr PageLabel kPageLabels[4] = {
    {3, 110, 224, 0, "WORK PAGE 3"},
    {2, 140, 28, 20, "WORK PAGE 2"},
    {1, 170, 3, 40, "WORK PAGE 1"},
    {0, 200, 252, 60, "WORK PAGE 0 "},
};

}  // namespace

void demo_pages() {
  for (int k = 0; k < 4; ++k) {
    set_write_planes(15);
    fast_fill(video_seg, page_table[k][0], page_bytes, 0);
  }
  set_clip(0, 0, 319, 199);
  show_page(page_table[0][0]);
  for (const PageLabel& label : kPageLabels) {
    use_page(label.page);
    fill_circle_raw(label.disc_x, 100, 99, label.disc_colour);
    draw_text(2, label.text_y, label.text, 255, 0);
  }

  // 30 rounds of pages 0 to 3: 120 flips.
  for (int round = 0; round < 30; ++round) {
    for (int k = 0; k < 4; ++k) show_page(page_table[k][0]);
  }

  show_page(page_table[0][0]);
  use_page(0);
  draw_text(2, 180, "HARDWARE SCROLL", 255, 0);
  // Rows 0 to 798 of display memory slide past: the four pages in a column.
  for (int16_t y = 0; y <= 599; ++y) scroll_view(0, y);

  show_page(page_table[0][0]);
  use_page(0);

  // A 640x400 virtual screen: a lattice of 45-degree lines, the diagonals,
  // a disc, an outline and a label, then the view panned around it.
  set_page_geometry(640, 400);
  clear_work_page();
  set_clip(0, 0, 639, 399);
  for (int16_t x = -640; x < 640; x = static_cast<int16_t>(x + 10)) {
    line(x, 0, static_cast<int16_t>(x + 399), 399, 55);
    line(static_cast<int16_t>(x + 399), 0, x, 399, 55);
  }
  line_raw(0, 0, 639, 399, 255);
  line_raw(639, 0, 0, 399, 255);
  fill_circle_raw(320, 200, 180, 252);
  frame(0, 0, 640, 400, 255);
  draw_text(280, 192, "HARDWARE PANNING", 224, 128);

  // 321 + 201 + 320 + 200 steps, one retrace each.
  for (int16_t x = 0; x <= 320; ++x) scroll_view(x, 0);
  for (int16_t y = 0; y <= 200; ++y) scroll_view(320, y);
  for (int16_t x = 320; x >= 1; --x) scroll_view(x, 200);
  for (int16_t y = 200; y >= 1; --y) scroll_view(0, y);

  set_page_geometry(320, 200);
  show_page(page_table[0][0]);
  use_page(0);
  clear_work_page();
  set_clip(0, 0, 319, 199);
}

}  // namespace demo
