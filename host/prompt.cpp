// The DOS prompt, written through the video BIOS in text mode.
#include "host/prompt.h"

#include "pc/bios/video_bios.h"

namespace host {

void write_prompt(pc::Machine& machine, bool demo) {
  pc::bios_write_text(machine, 0, 0,
                      demo ? "Menu keys: a to p run a demonstration, q redraws the menu, "
                             "ESC quits."
                           : "Self-demonstration: a test picture; any key ends it.",
                      0x07);
  pc::bios_write_text(machine, 0, 2, "C:\\WXL>", 0x07);
  pc::bios_write_text(machine, 7, 2, demo ? "WXL" : "WXL /SELFTEST", 0x07);
}

}  // namespace host
