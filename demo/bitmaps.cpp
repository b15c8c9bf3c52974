// Menu entries L and M: the 8x8 character set as a 16 by 16 grid
// (put_glyphs), and "A", "B", "C" at six sizes (zoom_glyphs). Both wait for
// a key; the glyph routines do not clip.
#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

namespace {

constexpr int kGlyphBytes = 8;

void open_bitmap_demo() {
  open_demo("DRAWING ASCII CODE BITMAP", 224, 128);
}

FarPtr glyph(int code) {
  return font_ptr + kGlyphBytes * code;
}

struct ZoomStep {
  uint16_t factor;
  int16_t x;
  uint16_t colour;
};
// Side by side with gaps of 2 to 10 pixels, tops aligned.
constexpr ZoomStep kZoomSteps[6] = {
    {1, 50, 255}, {2, 60, 254}, {3, 80, 253}, {4, 110, 252}, {5, 150, 251}, {6, 200, 250},
};

}  // namespace

// Codes left to right, then top to bottom, each in a 10x10 cell from (50, 20).
void demo_bitmap() {
  open_bitmap_demo();
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      put_glyphs(glyph(16 * r + c), 1, 8, draw_page[20 + 10 * r], static_cast<int16_t>(50 + 10 * c),
                 row_bytes, 255);
    }
  }
  pc::key_read();
}

void demo_bitmap_zoom() {
  open_bitmap_demo();
  for (int i = 0; i < 3; ++i) {
    const int y = 20 + 50 * i;
    for (const ZoomStep& s : kZoomSteps) {
      zoom_glyphs(glyph(65 + i), 1, 8, draw_page[y], s.x, row_bytes, s.colour, s.factor, s.factor);
    }
  }
  pc::key_read();
}

}  // namespace demo
