// Sequencer (3C4h/3C5h): reset, clocking, plane write enable, memory mode.
// Defined in sequencer.cpp.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga/field.h"
#include "pc/vga/ports.h"

namespace pc::vga {

struct Sequencer : SeqReg {
  // Reset: bit 0 0 = asynchronous reset, bit 1 0 = synchronous reset. Stored
  // only: the model keeps running under reset.
  static constexpr Field kResetBits{Reset, 0, 2};
  // 1 = 8-dot characters, 0 = 9-dot characters.
  static constexpr Field kDot8{ClockingMode, 0, 1};
  // 1 = dot clock divided by 2 (40-column and 320-wide 16-colour modes).
  static constexpr Field kDotClockHalf{ClockingMode, 3, 1};
  // 1 = screen off: the picture is black, memory stays accessible.
  static constexpr Field kScreenOff{ClockingMode, 5, 1};
  // Bits 0-3 enable CPU writes to planes 0-3.
  static constexpr Field kPlaneEnable{MapMask, 0, 4};
  // Text font of attribute bit 3 = 1 (map A: bits 5,3,2) and = 0 (map B:
  // bits 4,1,0), each a 3-bit map number in that bit order.
  static constexpr Field kMapAHigh{CharacterMapSelect, 5, 1};
  static constexpr Field kMapALow{CharacterMapSelect, 2, 2};
  static constexpr Field kMapBHigh{CharacterMapSelect, 4, 1};
  static constexpr Field kMapBLow{CharacterMapSelect, 0, 2};
  // 1 = odd/even addressing disabled (0: even addresses to planes 0/2, odd
  // to planes 1/3).
  static constexpr Field kOddEvenOff{MemoryMode, 2, 1};
  // 1 = chain-4: address bits 0-1 pick the plane.
  static constexpr Field kChain4{MemoryMode, 3, 1};

  // Bits that exist; the rest read 0.
  static constexpr std::array<uint8_t, kCount> kWritable{0x03, 0x3F, 0x0F, 0x3F, 0x0E};

  // What the CPU wrote.
  std::array<uint8_t, kCount> reg{};
  // Index port as written (indices past MemoryMode select nothing).
  uint8_t index = 0;

  // Data port read: FFh for an index that selects nothing.
  uint8_t read() const { return index < kCount ? reg[index] : 0xFF; }
  // Whether a data port write of `value` would change a register.
  bool changes(uint8_t value) const {
    return index < kCount && reg[index] != (value & kWritable[index]);
  }
  // Data port write; returns whether the register changed.
  bool write(uint8_t value) {
    if (!changes(value)) return false;
    reg[index] = static_cast<uint8_t>(value & kWritable[index]);
    return true;
  }
  // Plane offset (within 0-65535) of text font map `select` (0-7).
  static uint32_t font_base(uint32_t select);
};

}  // namespace pc::vga
