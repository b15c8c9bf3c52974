// The frame hash's two builds of XXH3: the portable one (SSE2 on x86-64,
// scalar in the page) and, on x86-64, one for processors with AVX2, three
// times faster on a frame. frame_hash picks the one the processor runs.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace host {

// XXH3-64 of the words width, lines and the `count` pixels at `rgb`.
uint64_t frame_hash_portable(uint32_t width, uint32_t lines, const uint32_t* rgb, size_t count);

// True when this build has frame_hash_avx2 and the processor runs it.
bool frame_hash_has_avx2();
// The same hash with AVX2 instructions: call only when frame_hash_has_avx2().
uint64_t frame_hash_avx2(uint32_t width, uint32_t lines, const uint32_t* rgb, size_t count);

}  // namespace host
