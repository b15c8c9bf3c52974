// hello: the smallest program. Enters the standard mode (320x200, 256
// colours, four unchained pages), points the text routines at the BIOS
// font, draws a frame, colour bars, a pattern of pixels and a line of text,
// and waits for a key.
//
// Shows: the program's shape (an entry that wxl::run gives the window,
//   --headless, key scripts and outputs); pixel x in plane x AND 3.
// Calls: gfx_init, use_bios_font, set_write_planes, fast_fill, bar, frame,
//   put_pixel, draw_text, wait_retrace, pc::key_waiting, pc::key_read,
//   gfx_close, wxl::run.
// Run: hello                      (a window; any key ends it)
//      hello --headless --frames 10 --screenshot hello.png
#include "gfx/gfx.h"
#include "host/wxl.h"
#include "pc/pc.h"

namespace {

// The library's default palette is a 3-3-2 colour cube: index bits 7-5
// red, 4-2 green, 1-0 blue.
constexpr uint16_t kWhite = 0xFF;
constexpr uint16_t kGrey = 0x6D;
constexpr uint16_t kBlue = 0x03;

void hello() {
  gfx_init();       // 320x200, four pages, work page 0, default palette
  use_bios_font();  // font_ptr = the 8x8 font of interrupt vector 43h

  set_write_planes(15);  // fast_fill writes the planes that are enabled
  fast_fill(video_seg, draw_page[0], page_bytes, kBlue);
  frame(8, 8, 304, 184, kWhite);

  // Eight bars, one per red level.
  for (int16_t i = 0; i < 8; ++i) {
    bar(static_cast<int16_t>(24 + 34 * i), 120, static_cast<int16_t>(52 + 34 * i), 176,
        static_cast<uint16_t>(32 * i + 0x1C));
  }
  // A pattern of single pixels: four neighbours lie in four planes.
  for (int16_t y = 24; y < 104; y += 4) {
    for (int16_t x = 24; x < 296; x += 4) {
      put_pixel(x, y, static_cast<uint16_t>((x ^ y) & 0xFF));
    }
  }
  draw_text(112, 60, "HELLO, VGA", kWhite, kGrey);

  // Until a key: one retrace wait a frame (virtual time, no host CPU).
  while (!pc::key_waiting()) wait_retrace();
  pc::key_read();  // takes the key; wxl feeds scripted keys headless
  gfx_close();     // text mode 03h
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = hello;
  program.command = "HELLO";
  program.title = "the hello example";
  return wxl::run(argc, argv, program);
}
