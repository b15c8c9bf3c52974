// split_screen: a scrolling playfield above a fixed status bar, done with
// the ports (the library wraps neither the split nor panning below it).
// The CRTC's Line Compare register splits the screen: on the scan line
// after it the address counter restarts at offset 0, so the bar below the
// split shows memory offset 0 whatever the Start Address. Above it, Start
// Address (4 pixels a byte) and the attribute controller's Horizontal
// Pixel Panning (2 units a pixel in 256 colours) scroll pixel by pixel;
// Attribute Mode Control bit 5 keeps the panning off the bar.
//
// Shows: Line Compare across three registers (18h, Overflow 07h bit 4,
//   Maximum Scan Line 09h bit 6); read-modify-write of CRTC and attribute
//   registers; the attribute flip-flop reset by reading Input Status 1;
//   Start Address taken at the retrace, panning written right after it.
// Calls: gfx_init, set_page_geometry, use_bios_font, set_write_planes,
//   fast_fill, bar, fill_circle, line, draw_text, wait_retrace, pc::out8,
//   pc::in8, pc::key_waiting, pc::key_read, gfx_close, wxl::run.
// Run: split_screen --headless --frames 120 --record split_screen.gif
#include "gfx/gfx.h"
#include "host/wxl.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;
constexpr uint16_t kAttrIndexData = 0x3C0, kAttrRead = 0x3C1;
constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kAttrPaletteOn = 0x20;  // index bit 5: keep the display on

constexpr int16_t kWidth = 640;     // the virtual screen: 160 bytes a row
constexpr int16_t kBarRows = 40;    // memory rows 0-39: the status bar
constexpr int16_t kSplitRow = 160;  // the bar shows from screen row 160 down
constexpr int16_t kFieldTop = 40;   // the playfield: rows 40-199 of memory

uint8_t crtc_read(uint8_t index) {
  pc::out8(kCrtcIndex, index);
  return pc::in8(kCrtcData);
}
void crtc_write(uint8_t index, uint8_t value) {
  pc::out8(kCrtcIndex, index);
  pc::out8(kCrtcData, value);
}

// Line Compare = scan line: bits 0-7 in 18h, bit 8 in 07h bit 4, bit 9 in
// 09h bit 6. The 200-line mode shows each row on two scan lines.
void set_line_compare(uint16_t line) {
  crtc_write(0x18, static_cast<uint8_t>(line));
  crtc_write(0x07, static_cast<uint8_t>((crtc_read(0x07) & ~0x10) | ((line >> 4) & 0x10)));
  crtc_write(0x09, static_cast<uint8_t>((crtc_read(0x09) & ~0x40) | ((line >> 3) & 0x40)));
}

// Attribute Mode Control (10h) bit 5: panning returns to 0 below the split.
void keep_panning_above_split() {
  pc::in8(kInputStatus1);  // flip-flop to index
  pc::out8(kAttrIndexData, 0x10 | kAttrPaletteOn);
  const uint8_t mode = pc::in8(kAttrRead);
  pc::out8(kAttrIndexData, static_cast<uint8_t>(mode | 0x20));  // data; flip-flop to index
}

// The view's top left at pixel x of playfield row 0.
void scroll_to(int16_t x) {
  const uint16_t start = static_cast<uint16_t>(row_table[kFieldTop] + x / 4);
  crtc_write(0x0C, static_cast<uint8_t>(start >> 8));
  crtc_write(0x0D, static_cast<uint8_t>(start));
  wait_retrace();  // the new start address is taken here
  pc::in8(kInputStatus1);
  pc::out8(kAttrIndexData, 0x13 | kAttrPaletteOn);  // Horizontal Pixel Panning
  pc::out8(kAttrIndexData, static_cast<uint8_t>((x & 3) * 2));
}

void draw_playfield() {
  draw_page = RowRef{kFieldTop};
  clip_x1 = 0, clip_y1 = 0, clip_x2 = kWidth - 1, clip_y2 = 199 - kFieldTop;
  bar(0, 0, kWidth - 1, 199 - kFieldTop, 0x01);
  for (int16_t x = 0; x < kWidth; x = static_cast<int16_t>(x + 40)) {
    line(x, 0, x, 159, 0x49);
    fill_circle(static_cast<int16_t>(x + 20), static_cast<int16_t>(80 + (x / 40 % 5) * 12 - 24), 12,
                static_cast<uint16_t>(0xE0 | (x / 40 * 4)));
  }
  draw_text(8, 8, "SCROLLING PLAYFIELD, 640 PIXELS WIDE", 0xFF, 0);
}

void draw_status_bar() {
  draw_page = RowRef{0};
  clip_x1 = 0, clip_y1 = 0, clip_x2 = 319, clip_y2 = kBarRows - 1;
  bar(0, 0, 319, kBarRows - 1, 0x6D);
  bar(0, 0, 319, 1, 0xFF);
  draw_text(8, 10, "STATUS BAR: LINE COMPARE", 0xFF, 0x24);
  draw_text(8, 24, "STAYS WHILE THE FIELD SCROLLS", 0xFC, 0x24);
}

void split_screen() {
  gfx_init();
  use_bios_font();
  set_page_geometry(kWidth, 200);  // rows of 640 pixels: 160 bytes each
  set_write_planes(15);
  fast_fill(video_seg, 0, 0xFFFF, 0);
  draw_status_bar();
  draw_playfield();

  keep_panning_above_split();
  // The bar's first scan line is 2 x kSplitRow; the split comes after the
  // line compared, so compare one line before it.
  set_line_compare(2 * kSplitRow - 1);

  int16_t x = 0, dx = 1;
  while (!pc::key_waiting()) {
    scroll_to(x);
    x = static_cast<int16_t>(x + dx);
    if (x == 0 || x == kWidth - 320) dx = static_cast<int16_t>(-dx);
  }
  pc::key_read();
  gfx_close();
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = split_screen;
  program.command = "SPLIT";
  program.title = "the split-screen example";
  return wxl::run(argc, argv, program);
}
