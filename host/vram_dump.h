// --dump-vram: the adapter's memory and registers as one binary file.
// Layout (offsets in hexadecimal, 40349h = 262,985 bytes in all):
//   00000  plane 0, 65536 bytes (display memory offset 0000h-FFFFh)
//   10000  plane 1
//   20000  plane 2
//   30000  plane 3
//   40000  DAC: 256 entries of red, green, blue, 6 bits each (0-63)
//   40300  Miscellaneous Output register
//   40301  sequencer registers 00h-04h (5 bytes)
//   40306  CRTC registers 00h-18h (25 bytes)
//   4031F  graphics controller registers 00h-08h (9 bytes)
//   40328  attribute controller registers 00h-14h (21 bytes)
//   4033D  DAC PEL mask
//   4033E  index registers: sequencer, CRTC, graphics, attribute (bit 5 =
//          palette source), attribute flip-flop (1 = next write is data),
//          DAC write index, DAC read index (7 bytes)
//   40345  latches, plane 0 first (4 bytes)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {
class Machine;
}

namespace host {

inline constexpr uint32_t kVramDumpBytes = 0x40349;

// The dump's bytes.
std::vector<uint8_t> vram_dump(const pc::Machine& machine);

// Writes the dump to `path` through a temporary file; false with `error`.
bool write_vram_dump(const pc::Machine& machine, const std::string& path, std::string& error);

}  // namespace host
