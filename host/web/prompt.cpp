// The same text as wxl's, so that scripted runs give the same frames.
#include "host/web/prompt.h"

#include "pc/bios/video_bios.h"

namespace web {

void write_prompt(pc::Machine& machine, const ProgramEntry& program) {
  pc::bios_write_text(machine, 0, 0,
                      program.is_demo ? "Menu keys: a to p run a demonstration, q redraws the "
                                        "menu, ESC quits."
                                      : "Self-demonstration: a test picture; any key ends it.",
                      0x07);
  pc::bios_write_text(machine, 0, 2, "C:\\WXL>", 0x07);
  pc::bios_write_text(machine, 7, 2, program.is_demo ? "WXL" : "WXL /SELFTEST", 0x07);
}

}  // namespace web
