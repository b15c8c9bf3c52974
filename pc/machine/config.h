// Settings of one machine.
#pragma once

#include <cstdint>
#include <string>

#include "pc/clock/bus_timing.h"
#include "pc/memory/memory_map.h"
#include "pc/vga/shortcuts.h"

namespace pc {

enum class Adapter : uint8_t { Vga, Ega };

struct MachineConfig {
  Adapter adapter = Adapter::Vga;
  BusClass bus = kDefaultBus;
  double speed = 1.0;                   // scales every bus cost
  uint32_t heap_bytes = kHeapMaxBytes;  // far heap size; 0 makes every allocation fail
  std::string dir = ".";                // the program's current directory
  Shortcuts shortcuts;                  // each on by default; off for proofs
};

}  // namespace pc
