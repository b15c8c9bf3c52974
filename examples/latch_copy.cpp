// latch_copy: the VGA's two fast paths. fast_fill stores one byte into all
// four planes at once (four pixels per byte written). A latch copy moves
// four pixels per byte too: in write mode 1 a read loads the four latches
// from the source offset and a write stores all four to the destination,
// so a tile drawn once off screen is stamped over the page byte by byte.
//
// Shows: display memory beyond the shown page as a scratch area; write
//   mode 1 and back to write mode 0 right after; all planes enabled first.
// Calls: gfx_init, set_write_planes, fast_fill, fill_circle, bar, line,
//   set_write_mode, video_copy, wait_retrace, pc::key_waiting,
//   pc::key_read, gfx_close, wxl::run.
// Run: latch_copy --headless --frames 30 --screenshot latch_copy.png
#include "gfx/gfx.h"
#include "host/wxl.h"
#include "pc/pc.h"

namespace {

constexpr int16_t kTile = 32;  // pixels square: 8 bytes of each plane a row

// A tile at the top left of page 3, off screen.
void draw_tile() {
  draw_page = page_table[3];
  bar(0, 0, kTile - 1, kTile - 1, 0x25);
  fill_circle(kTile / 2, kTile / 2, 11, 0xFC);
  line(0, 0, kTile - 1, kTile - 1, 0xE0);
  line(kTile - 1, 0, 0, kTile - 1, 0xE0);
  draw_page = page_table[0];
}

// Copies the tile to (x, y) of page 0, x a multiple of 4: one byte of
// latches per four pixels, row by row.
void stamp_tile(int16_t x, int16_t y) {
  for (int16_t row = 0; row < kTile; ++row) {
    video_copy(video_seg, page_table[3][row], kTile / 4, video_seg,
               static_cast<uint16_t>(page_table[0][y + row] + x / 4));
  }
}

void latch_copy() {
  gfx_init();
  set_write_planes(15);  // fills and latch copies write the enabled planes

  // Fast fills: horizontal bands, four pixels per byte stored.
  for (int16_t band = 0; band < 10; ++band) {
    fast_fill(video_seg, page_table[0][band * 20], static_cast<uint16_t>(20 * row_bytes),
              static_cast<uint16_t>(0x40 + 4 * band));
  }
  draw_tile();

  // Latch copies: the tile over a checkerboard of places.
  set_write_planes(15);  // fill_circle and line left one plane enabled
  set_write_mode(1);
  for (int16_t y = 8; y + kTile <= 200; y = static_cast<int16_t>(y + 48)) {
    for (int16_t x = 8; x + kTile <= 320; x = static_cast<int16_t>(x + 48)) stamp_tile(x, y);
  }
  set_write_mode(0);  // the library's other routines expect write mode 0

  while (!pc::key_waiting()) wait_retrace();
  pc::key_read();
  gfx_close();
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = latch_copy;
  program.command = "LATCH";
  program.title = "the latch-copy example";
  return wxl::run(argc, argv, program);
}
