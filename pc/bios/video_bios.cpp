// Interrupt 10h: display combination and the mode sets of modes 13h and 03h,
// programmed through the ports in the order a VGA BIOS uses.
#include "pc/bios/video_bios.h"

#include "pc/bios/default_dac.h"
#include "pc/bios/mode_tables.h"
#include "pc/machine/machine.h"
#include "pc/memory/memory_map.h"
#include "pc/pc.h"
#include "pc/vga/ports.h"

namespace pc {

namespace {

using namespace vga;

constexpr uint16_t kVideoSeg = 0xA000;
constexpr uint16_t kTextSeg = 0xB800;

void set_indexed(Machine& m, uint16_t index_port, uint8_t index, uint8_t value) {
  m.port_out8(index_port, index);
  m.port_out8(static_cast<uint16_t>(index_port + 1), value);
}

void load_registers(Machine& m, const ModeRegisters& r) {
  // Sequencer under synchronous reset while the clock changes.
  set_indexed(m, kSeqIndex, SeqReg::Reset, 0x01);
  m.port_out8(kMiscOutputWrite, r.misc);
  for (uint8_t i = 1; i < r.seq.size(); ++i) set_indexed(m, kSeqIndex, i, r.seq[i]);
  set_indexed(m, kSeqIndex, SeqReg::Reset, 0x03);
  // CRTC: lift the protect bit first, set it (as the table has it) last.
  set_indexed(m, kCrtcIndex, CrtcReg::VerticalRetraceEnd,
              static_cast<uint8_t>(r.crtc[CrtcReg::VerticalRetraceEnd] & 0x7F));
  for (uint8_t i = 0; i < r.crtc.size(); ++i) {
    set_indexed(
        m, kCrtcIndex, i,
        i == CrtcReg::VerticalRetraceEnd ? static_cast<uint8_t>(r.crtc[i] & 0x7F) : r.crtc[i]);
  }
  set_indexed(m, kCrtcIndex, CrtcReg::VerticalRetraceEnd, r.crtc[CrtcReg::VerticalRetraceEnd]);
  for (uint8_t i = 0; i < r.gc.size(); ++i) set_indexed(m, kGcIndex, i, r.gc[i]);
  // Attribute controller: reset the flip-flop, index then data, then turn the
  // screen on (palette address source, bit 5).
  m.port_in(kInputStatus1);
  for (uint8_t i = 0; i < r.attr.size(); ++i) {
    m.port_out8(kAttrIndexData, i);
    m.port_out8(kAttrIndexData, r.attr[i]);
  }
  m.port_out8(kAttrIndexData, AttrReg::kPaletteSource);
}

void load_dac(Machine& m, const DacTable& dac) {
  m.port_out8(kDacPelMask, 0xFF);
  m.port_out8(kDacWriteIndex, 0);
  for (uint8_t v : dac) m.port_out8(kDacData, v);
}

void clear_planes(Machine& m, const ModeRegisters& r) {
  // All four planes, unchained, every byte, through a 64K window at A0000h.
  set_indexed(m, kSeqIndex, SeqReg::MemoryMode, 0x06);
  set_indexed(m, kSeqIndex, SeqReg::MapMask, 0x0F);
  set_indexed(m, kGcIndex, GcReg::GraphicsMode, 0x00);
  set_indexed(m, kGcIndex, GcReg::Miscellaneous, 0x05);
  for (uint32_t off = 0; off < 0x10000; off += 2) {
    m.write16(FarPtr(kVideoSeg, static_cast<uint16_t>(off)), 0);
  }
  set_indexed(m, kSeqIndex, SeqReg::MemoryMode, r.seq[SeqReg::MemoryMode]);
  set_indexed(m, kSeqIndex, SeqReg::MapMask, r.seq[SeqReg::MapMask]);
  set_indexed(m, kGcIndex, GcReg::GraphicsMode, r.gc[GcReg::GraphicsMode]);
  set_indexed(m, kGcIndex, GcReg::Miscellaneous, r.gc[GcReg::Miscellaneous]);
}

// The 8x16 text font goes into plane 2, 32 bytes per character.
void load_text_font(Machine& m) {
  set_indexed(m, kSeqIndex, SeqReg::MapMask, 0x04);
  set_indexed(m, kSeqIndex, SeqReg::MemoryMode, 0x07);
  set_indexed(m, kGcIndex, GcReg::ReadMapSelect, 0x02);
  set_indexed(m, kGcIndex, GcReg::GraphicsMode, 0x00);
  set_indexed(m, kGcIndex, GcReg::Miscellaneous, 0x04);
  const FarPtr font(kRomSeg, kFont8x16Off);
  for (uint32_t code = 0; code < 256; ++code) {
    for (uint32_t row = 0; row < 32; ++row) {
      const uint8_t bits = row < 16 ? m.read8(font + static_cast<int32_t>(code * 16 + row)) : 0;
      m.write8(FarPtr(kVideoSeg, static_cast<uint16_t>(code * 32 + row)), bits);
    }
  }
  set_indexed(m, kSeqIndex, SeqReg::MapMask, kMode03.seq[SeqReg::MapMask]);
  set_indexed(m, kSeqIndex, SeqReg::MemoryMode, kMode03.seq[SeqReg::MemoryMode]);
  set_indexed(m, kGcIndex, GcReg::ReadMapSelect, kMode03.gc[GcReg::ReadMapSelect]);
  set_indexed(m, kGcIndex, GcReg::GraphicsMode, kMode03.gc[GcReg::GraphicsMode]);
  set_indexed(m, kGcIndex, GcReg::Miscellaneous, kMode03.gc[GcReg::Miscellaneous]);
}

void clear_text(Machine& m) {
  for (uint32_t off = 0; off < 0x8000; off += 2) {
    m.write16(FarPtr(kTextSeg, static_cast<uint16_t>(off)), 0x0720);
  }
}

}  // namespace

void bios_set_mode(Machine& m, uint8_t mode) {
  const bool keep = (mode & 0x80) != 0;
  const uint8_t number = mode & 0x7F;
  if (number == 0x13) {
    load_registers(m, kMode13);
    load_dac(m, graphics_mode_dac());
    if (!keep) clear_planes(m, kMode13);
  } else if (number == 0x03) {
    load_registers(m, kMode03);
    load_dac(m, text_mode_dac());
    if (!keep) clear_planes(m, kMode03);
    load_text_font(m);
    if (!keep) clear_text(m);
  } else {
    return;
  }
  // BIOS data area: current video mode.
  m.ram()[0x449] = number;
}

void bios_int10(Machine& m, Regs& regs) {
  if (regs.ax == 0x1A00) {
    if (m.config().adapter == Adapter::Vga) {
      regs.ax = 0x001A;
      regs.bx = 0x0008;
    }
    return;
  }
  if (regs.ah() == 0x00) bios_set_mode(m, regs.al());
}

void bios_write_text(Machine& m, int column, int row, const char* text, uint8_t attr) {
  int cell = row * 80 + column;
  for (const char* p = text; *p != '\0' && cell < 80 * 25; ++p, ++cell) {
    const FarPtr at(kTextSeg, static_cast<uint16_t>(cell * 2));
    m.write8(at, static_cast<uint8_t>(*p));
    m.write8(at + 1, attr);
  }
}

}  // namespace pc
