// The DOS prompt, written through the video BIOS in text mode.
#include "host/prompt.h"

#include <string>

#include "pc/bios/video_bios.h"

namespace host {

namespace {

constexpr int kColumns = 80, kRows = 25;

// Whether a text row holds anything but blanks (read from plane 0, where
// odd/even addressing keeps the characters, without a bus access).
bool row_has_text(const pc::Machine& machine, int row) {
  const uint32_t* planes = machine.vga.planes();
  for (int column = 0; column < kColumns; ++column) {
    const auto c = static_cast<uint8_t>(planes[2 * (row * kColumns + column)]);
    if (c != ' ' && c != 0) return true;
  }
  return false;
}

}  // namespace

void write_prompt_after_exit(pc::Machine& machine, std::string_view output) {
  // In graphics the program's last picture stays on the screen.
  if ((machine.vga.graphics().reg[6] & 1) != 0) return;
  try {
    int row = 0;
    for (int r = kRows - 1; r >= 0; --r) {
      if (row_has_text(machine, r)) {
        row = r + 1;
        break;
      }
    }
    // The program's output at the cursor, then DOS's new line and prompt.
    while (!output.empty()) {
      const size_t end = output.find('\n');
      std::string line(output.substr(0, end));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (row >= kRows) row = kRows - 1;
      pc::bios_write_text(machine, 0, row++, line.c_str(), 0x07);
      output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    }
    row = row + 1 < kRows ? row + 1 : kRows - 1;
    pc::bios_write_text(machine, 0, row, "C:\\WXL>", 0x07);
    // The first frame scanned wholly after the prompt shows it.
    const pc::Frame* last = machine.last_frame();
    const pc::Picos period = last != nullptr ? last->period : pc::kPicosPerSecond / 70;
    machine.idle_until(machine.now() + 2 * period + 1);
  } catch (const pc::PowerOff&) {
    // The host ended the run meanwhile.
  }
}

void write_prompt(pc::Machine& machine, std::string_view about, std::string_view command) {
  if (!about.empty()) pc::bios_write_text(machine, 0, 0, std::string(about).c_str(), 0x07);
  pc::bios_write_text(machine, 0, 2, "C:\\WXL>", 0x07);
  pc::bios_write_text(machine, 7, 2, std::string(command).c_str(), 0x07);
}

void write_prompt(pc::Machine& machine, bool demo) {
  if (demo) {
    write_prompt(machine, kDemoAbout, kDemoCommand);
  } else {
    write_prompt(machine, kSelfDemoAbout, kSelfDemoCommand);
  }
}

}  // namespace host
