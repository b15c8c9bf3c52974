// Real-mode far pointer: a segment and a 16-bit offset. Offset arithmetic
// wraps within the segment, as 8086 address arithmetic does.
#pragma once

#include <cstdint>

namespace pc {

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;

  constexpr FarPtr() = default;
  constexpr FarPtr(uint16_t segment, uint16_t offset) : seg(segment), off(offset) {}

  // Linear address: segment x 16 + offset, wrapped to the 1 MiB space.
  constexpr uint32_t linear() const { return ((uint32_t{seg} << 4) + off) & 0xFFFFFu; }
  constexpr bool is_null() const { return seg == 0 && off == 0; }

  // Offset arithmetic stays within the segment (16-bit wrap).
  constexpr FarPtr operator+(int32_t delta) const {
    return FarPtr(seg, static_cast<uint16_t>(off + static_cast<uint32_t>(delta)));
  }
  constexpr FarPtr operator-(int32_t delta) const {
    return FarPtr(seg, static_cast<uint16_t>(off - static_cast<uint32_t>(delta)));
  }
  constexpr FarPtr& operator+=(int32_t delta) { return *this = *this + delta; }
  constexpr FarPtr& operator-=(int32_t delta) { return *this = *this - delta; }
  constexpr bool operator==(const FarPtr&) const = default;
};

inline constexpr FarPtr kNullFar{};

}  // namespace pc
