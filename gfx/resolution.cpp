// Hand-programmed unchained modes: 350, 400 or 480 scan lines with each row
// repeated to the asked height, horizontal timing for the asked width, and
// the 28 MHz clock for wide modes.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

void store(int16_t* out, int16_t v) {
  if (out != nullptr) *out = v;
}

}  // namespace

void set_resolution(int16_t w, int16_t h, int16_t* width_out, int16_t* height_out) {
  // The row repeat k = L / h would be 0 above 480 (and h = 0 divides by
  // zero): keep the mode and report the page size in force.
  if (h < 1 || h > 480) {
    store(width_out, s16(row_bytes * 4));
    store(height_out, page_rows);
    return;
  }
  const int16_t r480 = static_cast<int16_t>(480 % h);
  const int16_t r400 = static_cast<int16_t>(400 % h);
  const int16_t r350 = static_cast<int16_t>(350 % h);
  // The smallest remainder wins; ties go to the taller line count.
  int16_t lines = 400;
  int16_t selector = 1;
  if (r350 <= r400 && r350 <= r480) lines = 350, selector = 2;
  if (r400 <= r350 && r400 <= r480) lines = 400, selector = 1;
  if (r480 <= r350 && r480 <= r400) lines = 480, selector = 3;

  const int16_t c = s16((w >> 3) * 2);  // character clocks of 4 pixels
  const bool wide = c > 80;
  const int16_t width = s16(4 * c);
  const int16_t k = static_cast<int16_t>(lines / h);
  const int16_t height = static_cast<int16_t>(lines / k);

  set_screen_off(1);
  if (lines == 400 || !wide) {
    pc::Regs regs;
    regs.ax = 0x0093;  // mode 13h, display memory kept
    pc::video_bios(regs);
  }
  unchain_vga();
  default_palette();
  set_scan_repeat(0, static_cast<uint16_t>(k - 1));
  set_clock_select(selector, wide ? 1 : -1);
  set_htiming(s16(c + 15), s16(c - 1), c, s16(c + 18), s16(c + 4), s16(c + 16), 0);
  if (lines == 350) set_vtiming(390, 349, 354, 374, 356, 362);
  if (lines == 480) set_vtiming(523, 479, 487, 516, 490, 492);
  set_page_geometry(width, height);
  clip_x1 = 0;
  clip_y1 = 0;
  clip_x2 = s16(width - 1);
  clip_y2 = s16(height - 1);
  set_screen_off(0);
  store(width_out, width);
  store(height_out, height);
}
