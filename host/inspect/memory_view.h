// Display memory as the program sees it: each plane offset range drawn as
// pixels through the current DAC, rows as wide as the CRTC's row, with the
// displayed window and the line-compare split drawn on it as frames.
#pragma once

#include <cstdint>
#include <vector>

#include "host/inspect/state.h"

namespace host::inspect {

// Pixels: the program's view. Unchained, plane offset o of plane p is pixel
// 4 (o mod row) + p of row o / row; chain-4, CPU byte A is pixel A mod row.
// Planes: the four planes side by side, one byte a pixel.
enum class MemoryLayout : uint8_t { Pixels, Planes };

inline constexpr uint32_t kWindowMark = 0xFFFF00;  // the displayed window
inline constexpr uint32_t kSplitMark = 0x00FFFF;   // the rows below the split
inline constexpr uint32_t kPastMemory = 0x303030;  // view pixels past 64 KiB

struct MemoryView {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t row_bytes = 0;  // plane offsets per view row
  std::vector<uint32_t> rgb;
};

// The view of `state`'s memory; marks only for a 256-colour display.
MemoryView draw_memory(const State& state, MemoryLayout layout);

}  // namespace host::inspect
