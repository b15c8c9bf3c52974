// dos_port: a program of the period, ported with the porting layer
// (pc/dos.h); docs/porting.md shows the original beside it. In mode 13h it
// draws horizontal bands of the BIOS palette's hues with _fmemset, writes
// a title in the ROM font the BIOS names (int 10h function 1130h), then
// waits at the retrace until a key.
//
// Shows: what a port changes: main becomes an entry for wxl::run, far
//   pointers become dos::Far, inline assembly becomes calls.
// Calls: dos::int86, dos::MK_FP, dos::Far, dos::_fmemset, dos::bios_font,
//   dos::inp, dos::kbhit, dos::getch, dos::delay, wxl::run.
// Run: dos_port --headless --frames 10 --screenshot dos_port.png
#include "host/wxl.h"
#include "pc/dos.h"

using namespace dos;

namespace {

void set_mode(uint8_t mode) {
  REGS r;
  r.x.ax = mode;  // AH = 00h: set mode
  int86(0x10, &r, &r);
}

void wait_retrace() {
  while (inp(0x3DA) & 8) {
  }
  while (!(inp(0x3DA) & 8)) {
  }
}

void put_text(Far<uint8_t> screen, int x, int y, const char* s, uint8_t colour) {
  const Far<uint8_t> font = bios_font(0x03);  // the ROM's 8x8 font
  for (; *s != '\0'; ++s, x += 8) {
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = font[8 * static_cast<uint8_t>(*s) + row];
      for (int col = 0; col < 8; ++col) {
        if (bits & (0x80 >> col)) screen[(y + row) * 320 + x + col] = colour;
      }
    }
  }
}

void dos_port() {
  const Far<uint8_t> screen = MK_FP(0xA000, 0);
  set_mode(0x13);
  // Bands of 8 rows in the BIOS palette's first hues (entries 32-56).
  for (int band = 0; band < 25; ++band) {
    _fmemset(screen + band * 8 * 320, 32 + band, 8 * 320);
  }
  put_text(screen, 96, 96, "PORTED FROM DOS", 15);
  delay(100);
  while (!kbhit()) wait_retrace();
  getch();
  set_mode(0x03);
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = dos_port;
  program.command = "DOSPORT";
  program.title = "the ported DOS example";
  return wxl::run(argc, argv, program);
}
