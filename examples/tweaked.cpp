// tweaked: a resolution the BIOS has no mode for. set_resolution programs
// the CRTC timing, the dot clock and the line count by hand for 360x240
// (28 MHz clock, 480 scan lines, each row shown twice), unchained, so the
// picture still has pages: 90 bytes a row per plane, and 64 KiB hold three
// pages of 21,600 bytes each.
//
// Shows: set_resolution's result (the size in force), the page geometry
//   it leaves (row_bytes, page_rows, page_table), drawing in the new size.
// Calls: gfx_init, set_resolution, use_bios_font, set_write_planes,
//   fast_fill, line, circle, rectangle, draw_text, wait_retrace,
//   pc::key_waiting, pc::key_read, gfx_close, wxl::run.
// Run: tweaked --headless --frames 10 --screenshot tweaked.png
#include <cstdio>

#include "gfx/gfx.h"
#include "host/wxl.h"
#include "pc/pc.h"

namespace {

void tweaked() {
  gfx_init();
  int16_t width = 0, height = 0;
  set_resolution(360, 240, &width, &height);
  use_bios_font();

  set_write_planes(15);
  fast_fill(video_seg, draw_page[0], page_bytes, 0x01);
  const int16_t right = static_cast<int16_t>(width - 1), bottom = static_cast<int16_t>(height - 1);
  clip_x1 = 0, clip_y1 = 0, clip_x2 = right, clip_y2 = bottom;
  // A grid every 40 pixels, the border, and circles that stay round on a
  // 4:3 monitor only if the pixels are square: 360x240 is close (1.0 : 1.0).
  for (int16_t x = 0; x < width; x = static_cast<int16_t>(x + 40)) line(x, 0, x, bottom, 0x49);
  for (int16_t y = 0; y < height; y = static_cast<int16_t>(y + 40)) line(0, y, right, y, 0x49);
  rectangle(0, 0, right, bottom, 0xFF);
  circle(static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2), 100, 0xFC);
  circle(static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2), 60, 0xE0);

  char line1[40], line2[40];
  std::snprintf(line1, sizeof line1, "%d x %d, UNCHAINED", width, height);
  std::snprintf(line2, sizeof line2, "%u BYTES A ROW, %d ROWS A PAGE", row_bytes, page_rows);
  draw_text(static_cast<int16_t>(width / 2 - 4 * 17), 20, line1, 0xFF, 0x24);
  draw_text(static_cast<int16_t>(width / 2 - 4 * 29), 212, line2, 0xFF, 0x24);

  while (!pc::key_waiting()) wait_retrace();
  pc::key_read();
  gfx_close();
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = tweaked;
  program.command = "TWEAKED";
  program.title = "the tweaked-resolution example";
  return wxl::run(argc, argv, program);
}
