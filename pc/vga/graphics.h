// Graphics controller (3CEh/3CFh): how CPU bytes reach the planes and what a
// read returns, and where the CPU window lies. Defined in graphics.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga/field.h"
#include "pc/vga/ports.h"

namespace pc::vga {

struct GraphicsController : GcReg {
  enum Function : uint8_t { Replace, And, Or, Xor };

  // Bit p: the Set/Reset value (all ones or zeros) for plane p.
  static constexpr Field kSetReset{SetReset, 0, 4};
  // Bit p: write mode 0 takes plane p's byte from Set/Reset.
  static constexpr Field kEnableSetReset{EnableSetReset, 0, 4};
  // Bit p: read mode 1 compares plane p's bits against this bit.
  static constexpr Field kColorCompare{ColorCompare, 0, 4};
  // Right rotation of the CPU byte in write modes 0 and 3.
  static constexpr Field kRotateCount{DataRotate, 0, 3};
  // Function with the latches: 0 replace, 1 AND, 2 OR, 3 XOR.
  static constexpr Field kFunction{DataRotate, 3, 2};
  // Plane returned by read mode 0.
  static constexpr Field kReadMap{ReadMapSelect, 0, 2};
  // Write mode 0-3.
  static constexpr Field kWriteMode{GraphicsMode, 0, 2};
  // Read mode: 0 = plane byte, 1 = colour compare.
  static constexpr Field kReadMode{GraphicsMode, 3, 1};
  // 1 = host odd/even reads: address bit 0 picks the plane within the pair.
  static constexpr Field kHostOddEven{GraphicsMode, 4, 1};
  // 1 = the shift register loads four planes as four 8-bit pixels.
  static constexpr Field kShift256{GraphicsMode, 6, 1};
  // 1 = graphics, 0 = text.
  static constexpr Field kGraphics{Miscellaneous, 0, 1};
  // CPU window: 0 A0000h 128K, 1 A0000h 64K, 2 B0000h 32K, 3 B8000h 32K.
  static constexpr Field kMemoryMap{Miscellaneous, 2, 2};
  // Bit p: plane p takes part in the colour compare.
  static constexpr Field kColorDontCare{ColorDontCare, 0, 4};
  // 1 bits take the new value, 0 bits keep the latch.
  static constexpr Field kBitMask{BitMask, 0, 8};

  static constexpr std::array<uint8_t, kCount> kWritable{0x0F, 0x0F, 0x0F, 0x1F, 0x03,
                                                         0x7B, 0x0F, 0x0F, 0xFF};

  std::array<uint8_t, kCount> reg{};
  uint8_t index = 0;  // as written; indices past 08h select nothing

  uint8_t read() const { return index < kCount ? reg[index] : 0xFF; }
  bool write(uint8_t value);
};

}  // namespace pc::vga
