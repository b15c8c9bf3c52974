// Status lines of the inspector.
#include "host/inspect/status_text.h"

#include <cinttypes>
#include <cstdio>

#include "pc/vga/ports.h"

namespace host::inspect {

// Turns one captured State into seven lines in a fixed order, reading nothing from the machine
// itself. Each line is formatted in the same buffer and copied into the result before the next
// overwrites it.
std::vector<std::string> status_lines(const State& s) {
  std::vector<std::string> out;
  char buf[128];
  std::snprintf(buf, sizeof buf, "Machine frame %" PRIu64 "  time %.6f s", s.frame,
                static_cast<double>(s.time) / static_cast<double>(pc::kPicosPerSecond));
  out.push_back(buf);
  // Retrace is tested first because the display is also off then: with both bits set, 0x09, the
  // line must say "vertical retrace", not "blanking".
  const char* where = (s.status & pc::vga::kStatusRetrace)      ? "vertical retrace"
                      : (s.status & pc::vga::kStatusDisplayOff) ? "blanking"
                                                                : "display";
  std::snprintf(buf, sizeof buf, "Beam line %u dot %u, %s", s.beam_line, s.beam_dot, where);
  out.push_back(buf);
  std::snprintf(buf, sizeof buf, "Bus %s, speed x%.2f", bus_name(s.bus), s.speed);
  out.push_back(buf);
  std::snprintf(buf, sizeof buf, "Port writes %" PRIu64 " this frame", s.port_writes);
  out.push_back(buf);
  std::snprintf(buf, sizeof buf, "Memory bytes written %" PRIu64 " this frame", s.vram_bytes);
  out.push_back(buf);
  // Lowest byte first, so 0x44332211 prints as 11 22 33 44.
  std::snprintf(buf, sizeof buf, "Latches %02X %02X %02X %02X (planes 0-3)", s.latches & 0xFFu,
                (s.latches >> 8) & 0xFFu, (s.latches >> 16) & 0xFFu, s.latches >> 24);
  out.push_back(buf);
  int written = 0;
  // Counts entries, not writes: one completed twice in the frame adds 1, so the maximum is 256.
  for (bool w : s.dac_written) written += w ? 1 : 0;
  std::snprintf(buf, sizeof buf, "DAC entries written this frame %d", written);
  out.push_back(buf);
  return out;
}

}  // namespace host::inspect
