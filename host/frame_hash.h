// Frame hashes for regression tests: 64-bit FNV-1a taken over 32-bit words
// (width, lines, then every pixel 0x00RRGGBB of the scan-line picture), one
// word per step: h = (h XOR word) * 1099511628211, h0 = 14695981039346656037.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine/frame.h"

namespace host {

uint64_t frame_hash(const pc::Frame& frame);

}  // namespace host
