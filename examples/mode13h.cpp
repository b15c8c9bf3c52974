// mode13h: the chained mode as the BIOS leaves it. After int 10h function
// 00h with AL = 13h, chain-4 maps pixel (x, y) to the single byte at
// A000h:y*320+x, the way most programs of the period began; the DAC holds
// the BIOS's default palette (16 colours, a grey ramp, then hues at three
// brightnesses and three saturations). This program draws all 256 entries
// as swatches and labels them with the BIOS font, read through interrupt
// vector 43h and plotted bit by bit.
//
// Shows: chained addressing (no planes to select), the BIOS default
//   palette, the font vector, a far pointer into the ROM.
// Calls: pc::video_bios (int 10h, AH = 00h), pc::poke8, pc::peek8,
//   pc::peek16, pc::in8 (Input Status 1), pc::key_waiting, pc::key_read,
//   wxl::run. Not the library: gfx/ is for the
//   unchained modes.
// Run: mode13h --headless --frames 10 --screenshot mode13h.png
#include "host/wxl.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t kScreen = 0xA000;

void set_mode(uint8_t mode) {
  pc::Regs regs;
  regs.ax = mode;  // AH = 00h: set mode AL
  pc::video_bios(regs);
}

void plot(int x, int y, uint8_t colour) {
  pc::poke8(kScreen, static_cast<uint16_t>(y * 320 + x), colour);
}

// 8x8 characters from the font interrupt vector 43h names.
void text(int x, int y, const char* s, uint8_t colour) {
  const pc::FarPtr font(pc::peek16(0, 0x010E), pc::peek16(0, 0x010C));
  for (; *s != '\0'; ++s, x += 8) {
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = pc::peek8(font + (8 * static_cast<uint8_t>(*s) + row));
      for (int col = 0; col < 8; ++col) {
        if (bits & (0x80 >> col)) plot(x + col, y + row, colour);
      }
    }
  }
}

void mode13h() {
  set_mode(0x13);  // 320x200, chained, the BIOS palette, memory cleared
  text(56, 4, "BIOS DEFAULT PALETTE", 15);
  // 16 x 16 swatches of 18 x 11 pixels, entry 16 * row + column.
  for (int entry = 0; entry < 256; ++entry) {
    const int x0 = 16 + 18 * (entry % 16), y0 = 16 + 11 * (entry / 16);
    for (int y = y0; y < y0 + 10; ++y) {
      for (int x = x0; x < x0 + 17; ++x) plot(x, y, static_cast<uint8_t>(entry));
    }
  }
  // Until a key, frame by frame: Input Status 1 bit 3 is the vertical
  // retrace; wait for its end, then for its start.
  while (!pc::key_waiting()) {
    while (pc::in8(0x3DA) & 0x08) {
    }
    while (!(pc::in8(0x3DA) & 0x08)) {
    }
  }
  pc::key_read();
  set_mode(0x03);
}

}  // namespace

int main(int argc, char** argv) {
  wxl::Program program;
  program.entry = mode13h;
  program.command = "MODE13H";
  program.title = "the mode 13h example";
  return wxl::run(argc, argv, program);
}
