// CRT controller (3D4h/3D5h, or 3B4h/3B5h with mono addressing): the 25
// timing and addressing registers, the protect bit, and the values that span
// registers. Defined in crtc.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga/field.h"
#include "pc/vga/ports.h"

namespace pc::vga {

struct Crtc : CrtcReg {
  // End Horizontal Blanking bits 0-4 (bit 5 in End Horizontal Retrace bit 7).
  static constexpr Field kHBlankEndLow{EndHorizontalBlanking, 0, 5};
  static constexpr Field kHBlankEndBit5{EndHorizontalRetrace, 7, 1};
  // Horizontal retrace ends where the character count's low 5 bits match.
  static constexpr Field kHRetraceEnd{EndHorizontalRetrace, 0, 5};
  // Row scan of the first character row (0-31).
  static constexpr Field kPresetRowScan{PresetRowScan, 0, 5};
  // Scan lines per character row, less one.
  static constexpr Field kMaxScanLine{MaximumScanLine, 0, 5};
  // 1 = every scan line is shown twice (200-line modes on 400 lines).
  static constexpr Field kScanDoubling{MaximumScanLine, 7, 1};
  // Vertical retrace ends where the line count's low 4 bits match.
  static constexpr Field kVRetraceEnd{VerticalRetraceEnd, 0, 4};
  // 1 = registers 00h-07h are write-protected (Overflow bit 4 excepted).
  static constexpr Field kProtect{VerticalRetraceEnd, 7, 1};
  // 1 = doubleword addressing (address rotated left by 2).
  static constexpr Field kDoubleword{UnderlineLocation, 6, 1};
  // 1 = the address counter advances every 4th character clock.
  static constexpr Field kCountBy4{UnderlineLocation, 5, 1};
  // 0 = address bit 13 replaced by row scan bit 0 (CGA compatibility).
  static constexpr Field kMap13{ModeControl, 0, 1};
  // 0 = address bit 14 replaced by row scan bit 1.
  static constexpr Field kMap14{ModeControl, 1, 1};
  // 1 = the address counter advances every 2nd character clock.
  static constexpr Field kCountBy2{ModeControl, 3, 1};
  // Word mode: 0 = address bit 13 rotates into bit 0, 1 = bit 15.
  static constexpr Field kAddressWrap{ModeControl, 5, 1};
  // 1 = byte addressing, 0 = word addressing (when not doubleword).
  static constexpr Field kByteMode{ModeControl, 6, 1};
  // Overflow bit 4 is line compare bit 8, writable under protection.
  static constexpr uint8_t kOverflowUnprotected = 0x10;

  std::array<uint8_t, kCount> reg{};
  uint8_t index = 0;  // as written; indices past 18h select nothing

  uint8_t read() const { return index < kCount ? reg[index] : 0xFF; }
  // Data port write under the protect bit; returns whether a register changed.
  bool write(uint8_t value);

  // Spanning values, each a register count as the hardware compares it.
  // Horizontal Total 00h + 5: characters per scan line.
  uint32_t horizontal_total() const { return reg[HorizontalTotal] + 5u; }
  // Horizontal Display End 01h + 1: characters shown per line.
  uint32_t horizontal_display() const { return reg[HorizontalDisplayEnd] + 1u; }
  // End Horizontal Blanking: 03h bits 0-4, bit 5 = 05h bit 7.
  uint32_t horizontal_blank_end() const;
  // Vertical Total: 06h, bit 8 = 07h bit 0, bit 9 = 07h bit 5.
  uint32_t vertical_total() const;
  // Vertical Display End: 12h, bit 8 = 07h bit 1, bit 9 = 07h bit 6.
  uint32_t vertical_display_end() const;
  // Vertical Retrace Start: 10h, bit 8 = 07h bit 2, bit 9 = 07h bit 7.
  uint32_t vertical_retrace_start() const;
  // Start Vertical Blanking: 15h, bit 8 = 07h bit 3, bit 9 = 09h bit 5.
  uint32_t vertical_blank_start() const;
  // Line Compare: 18h, bit 8 = 07h bit 4, bit 9 = 09h bit 6.
  uint32_t line_compare() const;
  // Start Address: 0Ch high byte, 0Dh low byte.
  uint32_t start_address() const {
    return (uint32_t{reg[StartAddressHigh]} << 8) | reg[StartAddressLow];
  }
  // Offset 13h x 2: address counter advance from one character row to the
  // next (bytes in byte mode, words in word mode, doublewords in doubleword).
  uint32_t row_advance() const { return uint32_t{reg[Offset]} * 2u; }
};

}  // namespace pc::vga
