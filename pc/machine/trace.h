// A record of the bus traffic of a piece of program code, for tests: every
// port access and every access to display memory, in order; or, for an
// inspector, only its totals.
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

// Totals of bus traffic: OUT instructions (a word OUT counts once) and bytes
// stored to display memory (a word store two), changed or not.
struct BusCounts {
  uint64_t port_writes = 0;
  uint64_t vram_bytes_written = 0;
};

struct Trace {
  std::vector<BusEvent> events;
  bool memory = true;  // also record display-memory accesses
  // false: no events are kept, only `counts`. Such a trace leaves the
  // machine's shortcuts on (string runs, port waits), so that following a
  // run costs little; one that keeps events turns them off, each access
  // being recorded.
  bool keep_events = true;
  BusCounts counts;
  void clear() { events.clear(); }
  void add(const BusEvent& e) {
    switch (e.kind) {
      case BusEvent::PortOut8:
      case BusEvent::PortOut16: ++counts.port_writes; break;
      case BusEvent::MemWrite8: ++counts.vram_bytes_written; break;
      case BusEvent::MemWrite16: counts.vram_bytes_written += 2; break;
      default: break;
    }
    if (keep_events) events.push_back(e);
  }
};

}  // namespace pc
