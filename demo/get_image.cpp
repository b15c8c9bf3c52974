// Menu entry I, "Get Image & Drawing Demo": random discs, and after each one
// the 50x50 square at (20, 10) captured into a heap buffer (get_image) and
// drawn unclipped at (261, 1) in a frame (put_image, frame). No key is read.
#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

void demo_get_image() {
  constexpr int16_t kSide = 50;
  clear_work_page();
  set_clip_with_box(20, 10, 250, 189);
  draw_text(50, 0, "Get Image & Drawing Demo", 255, 0);

  const FarPtr buffer = pc::heap_alloc(kSide * kSide);
  if (buffer.is_null()) {
    show_message(0, 0, "insufficeint Memory !!");
    return;
  }
  for (int i = 0; i < 300; ++i) {
    const RandomCircle c = random_circle();
    fill_circle(c.x, c.y, c.r, c.colour);
    get_image(draw_page[10], 20, row_bytes, kSide, kSide, buffer.seg, buffer.off, kSide);
    put_image(buffer.seg, buffer.off, kSide, kSide, kSide, draw_page[1], 261, row_bytes, 0);
    frame(260, 0, 52, 52, 255);
  }
  pc::heap_free(buffer);
}

}  // namespace demo
