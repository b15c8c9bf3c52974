// Bus timing classes and the speed factor.
#include "pc/clock/bus_timing.h"

namespace pc {

namespace {

// Divides bus costs by a speed factor and maps bus names to classes. scaled_timing passes each
// cost through scale, which ignores a zero, negative or NaN speed and returns at least 1
// picosecond; 250,000 at speed 2.0 gives 125,000.
Picos scale(Picos cost, double speed) {
  if (!(speed > 0.0)) return cost;
  const double scaled = static_cast<double>(cost) / speed;
  return scaled < 1.0 ? 1 : static_cast<Picos>(scaled);
}

}  // namespace

BusTiming scaled_timing(BusClass bus, double speed) {
  BusTiming t = bus_timing(bus);
  t.port_in = scale(t.port_in, speed);
  t.port_out = scale(t.port_out, speed);
  t.vram_read = scale(t.vram_read, speed);
  t.vram_write = scale(t.vram_write, speed);
  t.vram_word = scale(t.vram_word, speed);
  return t;
}

bool parse_bus_class(std::string_view name, BusClass& out) {
  if (name == "isa8") {
    out = BusClass::Isa8;
  } else if (name == "isa16") {
    out = BusClass::Isa16;
  } else if (name == "local") {
    out = BusClass::LocalBus;
  } else {
    // out keeps its earlier value here.
    return false;
  }
  return true;
}

}  // namespace pc
