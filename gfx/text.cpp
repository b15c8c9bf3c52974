// Strings of 8x8 characters from the font, with an optional drop shadow.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void draw_text(int16_t x, int16_t y, const char* text, uint16_t colour, uint16_t shadow) {
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) {
    const uint16_t code = static_cast<uint8_t>(*p);
    const FarPtr glyph(font_ptr.seg, u16(font_ptr.off + 8 * code));
    if (shadow != 0) {
      put_glyphs(glyph, 1, 8, draw_page[s16(y + 1)], s16(x + 1), row_bytes, shadow);
    }
    put_glyphs(glyph, 1, 8, draw_page[y], x, row_bytes, colour);
    x = s16(x + 8);
  }
}
