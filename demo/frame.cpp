// Steps the demonstrations share: clearing the work page, the clip rectangle
// and its outline, the usual opening, the latch copy of a page, a failure
// message that waits for a key.
#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

void clear_work_page() {
  set_write_planes(15);
  fast_fill(video_seg, draw_page[0], page_bytes, 0);
}

void set_clip(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  clip_x1 = x1;
  clip_y1 = y1;
  clip_x2 = x2;
  clip_y2 = y2;
}

void set_clip_with_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  set_clip(x1, y1, x2, y2);
  box(static_cast<int16_t>(clip_x1 - 1), static_cast<int16_t>(clip_y1 - 1),
      static_cast<int16_t>(clip_x2 + 1), static_cast<int16_t>(clip_y2 + 1), 255);
}

void open_demo_frame() {
  clear_work_page();
  set_clip_with_box(20, 10, 299, 189);
}

void open_demo(const char* title, uint16_t colour, uint16_t shadow) {
  open_demo_frame();
  draw_text(50, 0, title, colour, shadow);
}

void copy_page(int from, int to) {
  set_write_planes(15);
  set_write_mode(1);
  video_copy(video_seg, page_table[from][0], page_bytes, video_seg, page_table[to][0]);
  set_write_mode(0);
}

void show_message(int16_t x, int16_t y, const char* text) {
  draw_text(x, y, text, 255, 0);
  pc::key_read();
}

}  // namespace demo
