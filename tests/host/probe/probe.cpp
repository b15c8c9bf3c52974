// A program of its own given to the wxl front end (wxl::run), for the
// end-to-end tests of test_program_runs.cpp: it says what it found in its
// current directory, fills the mode 13h screen with one colour, waits for a
// key and exits with that key's code as its status ('q' returns, status 0).
#include <cstdio>
#include <string>

#include "host/wxl.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t kFillColour = 4;  // red in the BIOS default palette

void probe_main() {
  if (std::FILE* f = pc::open_file("probe.txt", "rb")) {
    char line[64] = {};
    if (std::fgets(line, sizeof line, f) != nullptr) {
      pc::console_write((std::string("probe.txt: ") + line).c_str());
    }
    std::fclose(f);
  }
  pc::Regs regs;
  regs.ax = 0x0013;
  pc::video_bios(regs);
  pc::store_words(pc::FarPtr(0xA000, 0), 32000, kFillColour * 0x0101);
  pc::console_write("probe: waiting\n");
  const uint8_t key = pc::key_read();
  if (key != 'q') pc::program_exit(key);
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = probe_main;
  program.command = "PROBE";
  program.title = "the probe program";
  return wxl::run(argc, argv, program);
}
