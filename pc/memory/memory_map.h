// Fixed places in the machine's 1 MiB address space.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint32_t kAddressSpace = 1u << 20;
inline constexpr uint32_t kRamTop = 0xA0000;   // conventional memory ends here
inline constexpr uint32_t kRomBase = 0xF0000;  // system ROM, read only
inline constexpr uint16_t kRomSeg = 0xF000;

// The program's data segment: its globals that the library walks through
// far pointers (palette buffers, strings it hands over as buffers).
inline constexpr uint16_t kDataSeg = 0x1000;
// The far heap starts above the data segment.
inline constexpr uint16_t kHeapSeg = 0x2000;
inline constexpr uint32_t kHeapMaxBytes = kRamTop - (uint32_t{kHeapSeg} << 4);

// The 8x8 character set in ROM; interrupt vector 43h points at it.
inline constexpr uint16_t kFont8x8Off = 0xC000;
inline constexpr uint16_t kFont8x16Off = 0xC800;  // 8x16 set the BIOS loads for text mode
inline constexpr uint8_t kVectorFont8x8 = 0x43;

}  // namespace pc
