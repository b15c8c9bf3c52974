// The memory view and its marks, placed by the scan-out's own address
// decoding (Display, from pc/vga's decoders).
#include "host/inspect/memory_view.h"

#include <algorithm>
#include <array>

namespace host::inspect {

namespace {

// Rows of this many plane offsets; a CRTC row outside it (text mode, a
// register not yet set) is drawn 80 bytes wide.
constexpr uint32_t kMinRow = 8;
constexpr uint32_t kMaxRow = 1024;

struct Geometry {
  MemoryLayout layout;
  bool chain4;
  uint32_t row;  // plane offsets per view row
  uint32_t width;
};

// View position of displayed pixel c of the row whose first byte is at
// plane offset `row_offset`, panned by `shift` pixels; for the planes
// layout the plane the pixel comes from.
void place(const Geometry& g, uint32_t row_offset, uint32_t c, uint32_t& x, uint32_t& y) {
  if (g.chain4) {
    // CPU byte A: plane A AND 3 at plane offset A with bits 0-1 clear.
    const uint32_t a = (row_offset + c) & 0xFFFFu;
    if (g.layout == MemoryLayout::Pixels) {
      x = a % g.row;
      y = a / g.row;
    } else {
      const uint32_t off = a & ~3u;
      x = (a & 3u) * g.row + off % g.row;
      y = off / g.row;
    }
    return;
  }
  const uint32_t off = (row_offset + c / 4) & 0xFFFFu;
  const uint32_t plane = c & 3u;
  if (g.layout == MemoryLayout::Pixels) {
    x = 4 * (off % g.row) + plane;
  } else {
    x = plane * g.row + off % g.row;
  }
  y = off / g.row;
}

// Outlines `rows` displayed rows of `width` pixels from plane offset
// `first`, panned by `shift`.
void frame(MemoryView& v, const Geometry& g, uint32_t first, uint32_t step, uint32_t shift,
           uint32_t width, uint32_t rows, uint32_t colour) {
  if (rows == 0 || width == 0) return;
  const auto plot = [&](uint32_t r, uint32_t c) {
    uint32_t x = 0;
    uint32_t y = 0;
    // Unchained, plane offsets count 4 pixels each: the panning moves the
    // pixel within the row's bytes.
    place(g, (first + r * step) & 0xFFFFu, shift + c, x, y);
    if (x < v.width && y < v.height) v.rgb[size_t{y} * v.width + x] = colour;
  };
  // In the planes layout a column of pixels is 4 planes wide.
  const uint32_t edge = g.layout == MemoryLayout::Planes ? (width < 4 ? width : 4) : 1;
  for (uint32_t c = 0; c < width; ++c) {
    plot(0, c);
    plot(rows - 1, c);
  }
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t e = 0; e < edge; ++e) {
      plot(r, e);
      plot(r, width - 1 - e);
    }
  }
}

}  // namespace

MemoryView draw_memory(const State& state, MemoryLayout layout) {
  const Display d = decode(state.regs);
  Geometry g{layout, d.chain4, d.row_bytes, 0};
  if (g.row < kMinRow || g.row > kMaxRow) g.row = 80;
  MemoryView v;
  v.row_bytes = g.row;
  v.width = g.chain4 && layout == MemoryLayout::Pixels ? g.row : 4 * g.row;
  v.height = (0x10000u + g.row - 1) / g.row;
  g.width = v.width;
  v.rgb.assign(size_t{v.width} * v.height, kPastMemory);
  // A state without memory is drawn black where memory would be.
  static const std::vector<uint32_t> kNoMemory(0x10000, 0);
  const bool have = state.planes.size() == 0x10000;
  const uint32_t* planes = have ? state.planes.data() : kNoMemory.data();
  const std::array<uint32_t, 256> black{};
  const uint32_t* dac = have ? state.dac_rgb.data() : black.data();
  uint32_t* out = v.rgb.data();
  if (g.chain4 && layout == MemoryLayout::Pixels) {
    // View pixel A is CPU byte A: plane A AND 3 at offset A with bits 0-1 clear.
    for (uint32_t a = 0; a < 0x10000u; ++a) {
      out[a] = dac[(planes[a & ~3u] >> (8 * (a & 3u))) & 0xFFu];
    }
  } else if (layout == MemoryLayout::Pixels) {
    // Rows of 4 x row pixels: offset o's four planes are pixels 4o to 4o + 3.
    for (uint32_t off = 0; off < 0x10000u; ++off) {
      const uint32_t word = planes[off];
      uint32_t* o = out + size_t{off} * 4;
      o[0] = dac[word & 0xFFu];
      o[1] = dac[(word >> 8) & 0xFFu];
      o[2] = dac[(word >> 16) & 0xFFu];
      o[3] = dac[word >> 24];
    }
  } else {
    // Plane p's bytes of a row side by side, p x row pixels in.
    for (uint32_t y = 0; y < v.height; ++y) {
      const uint32_t first = y * g.row;
      const uint32_t n = std::min(g.row, 0x10000u - first);
      for (uint32_t p = 0; p < 4; ++p) {
        uint32_t* o = out + size_t{y} * v.width + size_t{p} * g.row;
        for (uint32_t k = 0; k < n; ++k) o[k] = dac[(planes[first + k] >> (8 * p)) & 0xFFu];
      }
    }
  }
  const pc::vga::DisplaySetup& s = d.setup;
  if (s.format != pc::vga::Format::Color256) return v;
  const uint32_t step = d.row_bytes;
  frame(v, g, d.first_offset, step, s.shift, s.width, d.split_rows, kWindowMark);
  if (d.split_rows < d.rows) {
    // Below the split the address counter starts again at 0.
    frame(v, g, 0, step, s.pan_split ? 0 : s.shift, s.width, d.rows - d.split_rows, kSplitMark);
  }
  return v;
}

}  // namespace host::inspect
