// Self-demonstration: colour bars, a colour ramp and a grid in mode 13h
// (chain-4: pixel (x, y) is the byte at A000h:y*320+x), then text mode.
#include "host/selfdemo.h"

#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace host {

namespace {

void set_mode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  pc::video_bios(r);
}

void plot(int x, int y, uint8_t colour) {
  pc::poke8(0xA000, static_cast<uint16_t>(y * 320 + x), colour);
}

uint8_t picture_colour(int x, int y) {
  // A white grid every 20 pixels, framed.
  if (x % 20 == 0 || y % 20 == 0 || x == 319 || y == 199) return 15;
  // Top: the sixteen colours of the default palette as bars.
  if (y < 100) return static_cast<uint8_t>(x / 20);
  // Middle: all 256 colours, left to right.
  if (y < 160) return static_cast<uint8_t>(x * 256 / 320);
  // Bottom: the grey ramp (default palette entries 16-31).
  return static_cast<uint8_t>(16 + x * 16 / 320);
}

}  // namespace

void selfdemo_main() {
  set_mode(0x13);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) plot(x, y, picture_colour(x, y));
  }
  pc::key_read();
  set_mode(0x03);
}

}  // namespace host
