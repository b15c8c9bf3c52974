// Virtual time of the machine, in picoseconds. Only bus accesses advance it;
// a device that must act at a given time lowers next_event to it.
#pragma once

#include <cstdint>

namespace pc {

using Picos = uint64_t;

inline constexpr Picos kPicosPerMicro = 1'000'000;
inline constexpr Picos kPicosPerSecond = 1'000'000'000'000;
inline constexpr Picos kNever = UINT64_MAX;

struct Clock {
  Picos now = 0;
  // The earliest time at which a device (the VGA's beam) needs servicing;
  // never later than `stop`.
  Picos next_event = kNever;
  // The host's stop (Machine::stop_at): when time reaches it the machine
  // calls its host once. kNever: none.
  Picos stop = kNever;
};

}  // namespace pc
