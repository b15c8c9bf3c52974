// The DOS prompt, written through the video BIOS in text mode.
#include "host/prompt.h"

#include <string>

#include "pc/bios/video_bios.h"

namespace host {

void write_prompt(pc::Machine& machine, std::string_view about, std::string_view command) {
  if (!about.empty()) pc::bios_write_text(machine, 0, 0, std::string(about).c_str(), 0x07);
  pc::bios_write_text(machine, 0, 2, "C:\\WXL>", 0x07);
  pc::bios_write_text(machine, 7, 2, std::string(command).c_str(), 0x07);
}

void write_prompt(pc::Machine& machine, bool demo) {
  if (demo) {
    write_prompt(machine, kDemoAbout, kDemoCommand);
  } else {
    write_prompt(machine, "Self-demonstration: a test picture; any key ends it.", "WXL /SELFTEST");
  }
}

}  // namespace host
