// The font the BIOS names: font_ptr from interrupt vector 43h.
#include "gfx/gfx.h"
#include "pc/pc.h"

void use_bios_font() {
  // Vector 43h at 0000:010Ch: the offset word, then the segment word.
  font_ptr = FarPtr(pc::peek16(0x0000, 0x010E), pc::peek16(0x0000, 0x010C));
}
