// Attribute controller (3C0h write index/data, 3C1h read data): palette,
// mode, overscan, plane enable, panning, colour select. Defined in
// attribute.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga/field.h"
#include "pc/vga/ports.h"

namespace pc::vga {

struct AttributeController : AttrReg {
  // 1 = graphics, 0 = text.
  static constexpr Field kGraphics{ModeControl, 0, 1};
  // 1 = text codes C0h-DFh repeat dot 7 into the 9th dot (line graphics).
  static constexpr Field kLineGraphics{ModeControl, 2, 1};
  // 1 = text attribute bit 7 blinks, leaving 8 background colours.
  static constexpr Field kBlink{ModeControl, 3, 1};
  // 1 = panning returns to 0 below the line compare split.
  static constexpr Field kPanSplit{ModeControl, 5, 1};
  // 1 = 256-colour pixels: two 4-bit halves form one 8-bit colour.
  static constexpr Field kColor256{ModeControl, 6, 1};
  // 1 = palette bits 4-5 come from Color Select bits 0-1.
  static constexpr Field kSelect54{ModeControl, 7, 1};
  // Bit p enables plane p's bit of the 4-bit colour.
  static constexpr Field kPlaneEnable{ColorPlaneEnable, 0, 4};
  // Pixel shift: dots (9-dot text: 8 = 0, 0-7 = 1-8); 256 colour: 2 a pixel.
  static constexpr Field kPanning{HorizontalPixelPanning, 0, 4};
  // Colour bits 4-5 (with kSelect54) and 6-7.
  static constexpr Field kSelectLow{ColorSelect, 0, 2};
  static constexpr Field kSelectHigh{ColorSelect, 2, 2};

  static constexpr std::array<uint8_t, kCount> kWritable{0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                                                         0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                                                         0x3F, 0x3F, 0xEF, 0xFF, 0x3F, 0x0F, 0x0F};

  std::array<uint8_t, kCount> reg{};
  uint8_t index = 0;       // bits 0-5 as written
  bool data_next = false;  // flip-flop: false = next 3C0h write is an index

  bool palette_source() const { return (index & kPaletteSource) != 0; }
  uint8_t read_data() const {
    const uint8_t i = index & kIndexBits;
    return i < kCount ? reg[i] : 0xFF;
  }
  // A write to 3C0h: index or data by the flip-flop, which then toggles.
  // Returns whether anything the picture depends on changed.
  bool write(uint8_t value);
  // The 8-bit DAC index that 4-bit colour c (0-15) selects.
  uint8_t color_index(uint32_t c) const;
};

}  // namespace pc::vga
