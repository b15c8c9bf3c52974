// A record of the bus traffic of a piece of program code, for tests: every
// port access and every access to display memory, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/memory/far_ptr.h"

namespace pc {

struct BusEvent {
  enum Kind : uint8_t { PortIn, PortOut8, PortOut16, MemRead8, MemWrite8, MemRead16, MemWrite16 };
  Kind kind;
  uint16_t port = 0;  // port accesses
  FarPtr addr{};      // memory accesses: the address as the program formed it
  uint16_t value = 0;

  bool operator==(const BusEvent&) const = default;
};

struct Trace {
  std::vector<BusEvent> events;
  bool memory = true;  // also record display-memory accesses
  void clear() { events.clear(); }
};

}  // namespace pc
