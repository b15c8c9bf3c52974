// The standard mode: VGA check, 320x200 with 256 colours unchained, the
// return to text mode, and the two one-register routines of the unchained
// layout (Memory Mode and addressing, Map Mask).
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

// Display combination codes of a VGA (colour, monochrome display).
constexpr uint8_t kVgaColour = 0x08;
constexpr uint8_t kVgaMono = 0x07;

void bios_set_mode(uint16_t mode) {
  pc::Regs regs;
  regs.ax = mode;  // AH = 00h set mode, AL = mode
  pc::video_bios(regs);
}

}  // namespace

void gfx_init() {
  pc::Regs regs;
  regs.ax = 0x1A00;  // read display combination
  pc::video_bios(regs);
  if (regs.bl() != kVgaColour && regs.bl() != kVgaMono) {
    pc::console_write("This is not VGA Adapter !\n");
    pc::program_exit(0);
  }
  bios_set_mode(0x0013);
  video_seg = 0xA000;
  set_page_geometry(320, 200);
  clip_y1 = 0;
  clip_x1 = 0;
  clip_x2 = 319;
  clip_y2 = 199;
  draw_page = page_table[0];
  unchain_vga();
  default_palette();
}

void gfx_close() {
  set_write_planes(15);
  bios_set_mode(0x0003);
}

void unchain_vga() {
  pc::out16(kSeqIndex, 0x0604);   // Memory Mode 06h: chain-4 and odd/even off
  pc::out16(kCrtcIndex, 0x0014);  // Underline Location 00h: no doubleword addressing
  pc::out16(kCrtcIndex, 0xE317);  // Mode Control E3h: byte addressing
}

void set_write_planes(uint16_t mask) {
  pc::out16(kSeqIndex, static_cast<uint16_t>(SeqReg::MapMask | (lo8(mask) << 8)));
}
