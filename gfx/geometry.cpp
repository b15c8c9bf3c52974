// Page geometry: the logical row width (CRTC Offset), the row table and the
// four page slices into it.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void set_logical_width(uint16_t units) {
  const uint8_t offset = lo8(units);
  crtc_write(CrtcReg::Offset, offset);
  row_bytes = static_cast<uint16_t>(offset * 2);
}

int16_t set_page_geometry(int16_t width, int16_t height) {
  // Arithmetic shift: the Offset register counts 8-pixel groups.
  set_logical_width(static_cast<uint16_t>(width >> 3));
  uint16_t sum = 0;
  for (uint16_t& entry : row_table) {
    entry = sum;
    sum = static_cast<uint16_t>(sum + row_bytes);
  }
  for (int32_t k = 0; k < 4; ++k) page_table[k] = RowRef{k * height};
  page_rows = height;
  page_bytes = static_cast<uint16_t>(row_bytes * static_cast<uint16_t>(page_rows));
  return s16(row_bytes * 4);
}
