// The --dump-vram file, read through the adapter's inspection view.
#include "host/vram_dump.h"

#include <cstdio>
#include <tuple>

#include "host/output_file.h"
#include "pc/machine/machine.h"

namespace host {

// Flattens the adapter's state by appending alone, so the order of the pushes is the file layout
// and moving one shifts what follows. The machine is const and only read. write_vram_dump opens
// its output before it builds the bytes, so a failed open returns early with the error, and
// success waits on the commit.
std::vector<uint8_t> vram_dump(const pc::Machine& machine) {
  const pc::Vga& vga = machine.vga;
  std::vector<uint8_t> out;
  out.reserve(kVramDumpBytes);
  const uint32_t* planes = vga.planes();
  for (uint32_t plane = 0; plane < 4; ++plane) {
    for (uint32_t offset = 0; offset < 0x10000; ++offset) {
      // Each word holds one offset's byte from all four planes, plane 0 lowest: plane 2 at offset
      // 0010h is bits 16-23 and lands at file offset 20010h.
      out.push_back(static_cast<uint8_t>(planes[offset] >> (8 * plane)));
    }
  }
  const auto& dac = vga.dac();
  for (uint8_t v : dac.rgb) out.push_back(static_cast<uint8_t>(v & 0x3F));
  out.push_back(vga.misc_output());
  // The loops below copy whole register arrays, so a changed array size would shift every later
  // offset; these checks stop the build instead.
  static_assert(std::tuple_size_v<decltype(pc::vga::Sequencer::reg)> == 5);
  static_assert(std::tuple_size_v<decltype(pc::vga::Crtc::reg)> == 25);
  static_assert(std::tuple_size_v<decltype(pc::vga::GraphicsController::reg)> == 9);
  static_assert(std::tuple_size_v<decltype(pc::vga::AttributeController::reg)> == 21);
  for (uint8_t v : vga.sequencer().reg) out.push_back(v);
  for (uint8_t v : vga.crtc().reg) out.push_back(v);
  for (uint8_t v : vga.graphics().reg) out.push_back(v);
  for (uint8_t v : vga.attribute().reg) out.push_back(v);
  out.push_back(dac.pel_mask);
  out.push_back(vga.sequencer().index);
  out.push_back(vga.crtc().index);
  out.push_back(vga.graphics().index);
  out.push_back(vga.attribute().index);
  out.push_back(vga.attribute().data_next ? 1 : 0);
  out.push_back(dac.write_index);
  out.push_back(dac.read_index);
  const uint32_t latches = vga.latches();
  for (uint32_t plane = 0; plane < 4; ++plane) {
    out.push_back(static_cast<uint8_t>(latches >> (8 * plane)));
  }
  return out;
}

bool write_vram_dump(const pc::Machine& machine, const std::string& path, std::string& error) {
  OutputFile out;
  if (!out.open(path)) {
    error = out.error();
    return false;
  }
  const std::vector<uint8_t> bytes = vram_dump(machine);
  std::fwrite(bytes.data(), 1, bytes.size(), out.file());
  if (!out.commit()) {
    error = out.error();
    return false;
  }
  return true;
}

}  // namespace host
