// Oriented blits: an image buffer onto the work page, opaque or with colour 0
// left out, in the eight orientations. The screen is walked column by column
// (one plane per column); the source walk depends on the orientation.
#include "gfx/gfx.h"
#include "gfx/plane_walk.h"

using namespace gfx_internal;

const uint8_t orientation_table[8] = {0x00, 0x02, 0x01, 0x03, 0x02, 0x03, 0x00, 0x01};

namespace {

// The source walk of one orientation: where the first screen pixel comes
// from, the step down a screen column, the step to the next screen column.
struct SourceWalk {
  uint16_t first;
  uint16_t down;
  uint16_t across;
  int16_t columns;  // screen columns
  int16_t rows;     // screen rows per column
};

SourceWalk source_walk(uint8_t code, uint16_t stride, int16_t w, int16_t h, uint16_t h_stride) {
  const uint16_t last_col = u16(w - 1);
  const uint16_t last_row = u16(h_stride - stride);  // (h - 1) x stride
  const uint16_t back = u16(-int32_t{stride});
  switch (code) {
    case 0: return {0, stride, 1, w, h};
    case 1: return {last_col, stride, 0xFFFF, w, h};
    case 2: return {last_row, back, 1, w, h};
    case 3: return {u16(last_row + last_col), back, 0xFFFF, w, h};
    case 4: return {last_col, 0xFFFF, stride, h, w};
    case 5: return {u16(last_row + last_col), 0xFFFF, back, h, w};
    case 6: return {0, 1, stride, h, w};
    default: return {last_row, 1, back, h, w};  // 7
  }
}

template <bool kTransparent>
void blit(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t width, int16_t height,
          uint16_t row, int16_t x, uint16_t screen_stride, uint16_t code) {
  // Counts below 1 would run the column loop (almost) without end.
  if (width <= 0 || height <= 0) return;
  const uint16_t dst = pixel_offset(row, x);
  const PlaneByte plane = PlaneByte::of_column(x);
  select_map_mask(plane.bits);
  const uint16_t h_stride = u16(height * buf_stride);
  const uint8_t orientation = static_cast<uint8_t>(code);
  if (orientation > 7) return;
  const SourceWalk walk = source_walk(orientation, buf_stride, width, height, h_stride);
  // Each column: rows times a byte from the buffer (colour 0 left out when
  // transparent) to the screen, one row down each; then the next plane, and
  // the next video byte after plane 3.
  pc::ColumnBlit columns;
  columns.src = pc::FarPtr(buf_seg, u16(buf_off + walk.first));
  columns.walk = pc::ColumnWalk{walk.down};
  columns.dst = pc::FarPtr(video_seg, dst);
  columns.dst_step = screen_stride;
  columns.count = static_cast<uint16_t>(walk.rows);
  columns.skip_zero = kTransparent;
  columns.columns = walk.columns;
  columns.plane_bits = plane.bits;
  columns.mask_port = kSeqData;
  columns.src_across = walk.across;
  pc::copy_columns(columns);
}

}  // namespace

void put_image(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t width,
               int16_t height, uint16_t row, int16_t x, uint16_t screen_stride, uint16_t code) {
  blit<false>(buf_seg, buf_off, buf_stride, width, height, row, x, screen_stride, code);
}

void put_sprite(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t width,
                int16_t height, uint16_t row, int16_t x, uint16_t screen_stride, uint16_t code) {
  blit<true>(buf_seg, buf_off, buf_stride, width, height, row, x, screen_stride, code);
}
