// Cost of one bus access by class of expansion bus. Figures are typical for
// VGA cards of each class (wait states included): a 16-bit ISA VGA takes
// about 1 microsecond per port access and 0.3 to 1 microsecond per display
// memory access; 8-bit ISA cards about twice that; local-bus cards a
// fraction. A speed factor scales them all.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/clock/clock.h"

namespace pc {

enum class BusClass : uint8_t { Isa8, Isa16, LocalBus };

// The machine's bus unless chosen otherwise: a local-bus card, as the fast
// machines of the period had. On it every animation of the demonstration
// program advances one step per displayed frame (on a 16-bit ISA card the
// page-flip animation's 16,000-byte latch copy alone outlasts a frame).
inline constexpr BusClass kDefaultBus = BusClass::LocalBus;

struct BusTiming {
  Picos port_in;
  Picos port_out;
  Picos vram_read;   // one byte
  Picos vram_write;  // one byte
  Picos vram_word;   // one 16-bit transfer (two bytes on an 8-bit bus)
};

constexpr BusTiming bus_timing(BusClass bus) {
  switch (bus) {
    case BusClass::Isa8: return {1'600'000, 1'600'000, 1'200'000, 1'000'000, 2'000'000};
    case BusClass::Isa16: return {1'000'000, 1'000'000, 600'000, 400'000, 500'000};
    case BusClass::LocalBus: return {250'000, 250'000, 120'000, 80'000, 100'000};
  }
  return {1'000'000, 1'000'000, 600'000, 400'000, 500'000};
}

// Timing of `bus` with every cost divided by `speed` (2.0 = twice as fast).
BusTiming scaled_timing(BusClass bus, double speed);

// "isa8", "isa16", "local"; false for an unknown name.
bool parse_bus_class(std::string_view name, BusClass& out);

}  // namespace pc
