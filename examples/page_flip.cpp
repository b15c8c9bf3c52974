// page_flip: smooth animation by page flipping. Each frame is drawn on the
// page not shown, then shown with show_page, which writes the CRTC Start
// Address and waits for the retrace: the new page takes effect between two
// frames, so the picture never tears.
//
// Shows: work page and shown page chosen independently; one flip per
//   displayed frame.
// Calls: gfx_init, use_bios_font, page_table, draw_page, set_write_planes,
//   fast_fill, fill_circle, bar, draw_text, show_page, pc::key_waiting,
//   pc::key_read, gfx_close, wxl::run.
// Run: page_flip --headless --frames 60 --record page_flip.gif
#include <cstdio>

#include "gfx/gfx.h"
#include "host/wxl.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t kSky = 0x02;
constexpr uint16_t kFloor = 0x48;
constexpr uint16_t kBall = 0xFC;  // yellow
constexpr uint16_t kText = 0xFF;
constexpr int16_t kRadius = 12;

void page_flip() {
  gfx_init();
  use_bios_font();

  int16_t x = 40, y = 40, dx = 3, dy = 2;
  int shown = 0;
  for (uint16_t frame = 0; !pc::key_waiting(); ++frame) {
    // Update: the ball bounces off the walls and the floor.
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    if (x < kRadius || x > 319 - kRadius) dx = static_cast<int16_t>(-dx);
    if (y < kRadius || y > 159 - kRadius) dy = static_cast<int16_t>(-dy);

    // Draw on the hidden page.
    const int hidden = 1 - shown;
    draw_page = page_table[hidden];
    set_write_planes(15);
    fast_fill(video_seg, draw_page[0], page_bytes, kSky);
    bar(0, 160, 319, 199, kFloor);
    fill_circle(x, y, kRadius, kBall);
    char line[32];
    std::snprintf(line, sizeof line, "PAGE %d  FRAME %u", hidden, frame);
    draw_text(8, 184, line, kText, 0);

    // Show it: Start Address, then wait for the retrace.
    show_page(page_table[hidden][0]);
    shown = hidden;
  }
  pc::key_read();
  gfx_close();
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = page_flip;
  program.command = "PAGEFLIP";
  program.title = "the page-flipping example";
  return wxl::run(argc, argv, program);
}
