// Zoomed blits: an image buffer spread over any screen size, opaque or with
// colour 0 left out, in four orientations. Source pixels are picked by two
// accumulators (columns and rows), with no multiplication per pixel.
#include "gfx/gfx.h"
#include "gfx/plane_walk.h"

using namespace gfx_internal;

namespace {

template <bool kTransparent>
void zoom_blit(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t src_width,
               int16_t src_height, uint16_t row, int16_t x, uint16_t screen_stride,
               int16_t dst_width, int16_t dst_height, uint16_t code) {
  if (src_width == 0 || src_height == 0) return;
  // Screen counts below 1 would run the loops (almost) without end.
  if (dst_width <= 0 || dst_height <= 0) return;
  const uint16_t src_span = u16(src_height * buf_stride);
  const uint16_t dst = pixel_offset(row, x);
  const PlaneByte plane = PlaneByte::of_column(x);
  select_map_mask(plane.bits);
  const uint8_t orientation = static_cast<uint8_t>(code);
  if (orientation > 3) return;
  const bool back_x = (orientation & 1u) != 0;
  const bool back_y = (orientation & 2u) != 0;
  const uint16_t row_step = back_y ? u16(-int32_t{buf_stride}) : buf_stride;
  const uint16_t col_step = back_x ? 0xFFFF : 1;
  // Moving back up by src_height rows undoes src_height row steps.
  const uint16_t col_rewind = back_y ? u16(-int32_t{src_span}) : src_span;
  const uint16_t src =
      u16(buf_off + (back_y ? u16(src_span - buf_stride) : 0) + (back_x ? u16(src_width - 1) : 0));
  // Each column: dst_height screen rows, the source row moving on by the
  // row accumulator (src_height per screen row, a row per dst_height); then
  // the next plane (the next video byte after plane 3), the source back up
  // to the column's first row and across by the column accumulator
  // (src_width per screen column, a column per dst_width).
  pc::ColumnBlit columns;
  columns.src = pc::FarPtr(buf_seg, src);
  columns.walk = pc::ColumnWalk{row_step, src_height, dst_height};
  columns.dst = pc::FarPtr(video_seg, dst);
  columns.dst_step = screen_stride;
  columns.count = static_cast<uint16_t>(dst_height);
  columns.skip_zero = kTransparent;
  columns.columns = dst_width;
  columns.plane_bits = plane.bits;
  columns.mask_port = kSeqData;
  columns.src_from_end = true;
  columns.src_across = u16(-int32_t{col_rewind});
  columns.src_step = col_step;
  columns.src_add = src_width;
  columns.src_limit = dst_width;
  pc::copy_columns(columns);
}

}  // namespace

void zoom_put_image(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t src_width,
                    int16_t src_height, uint16_t row, int16_t x, uint16_t screen_stride,
                    int16_t dst_width, int16_t dst_height, uint16_t code) {
  zoom_blit<false>(buf_seg, buf_off, buf_stride, src_width, src_height, row, x, screen_stride,
                   dst_width, dst_height, code);
}

void zoom_put_sprite(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t src_width,
                     int16_t src_height, uint16_t row, int16_t x, uint16_t screen_stride,
                     int16_t dst_width, int16_t dst_height, uint16_t code) {
  zoom_blit<true>(buf_seg, buf_off, buf_stride, src_width, src_height, row, x, screen_stride,
                  dst_width, dst_height, code);
}

void zoom_image(int16_t x, int16_t y, FarPtr image, int16_t src_width, int16_t src_height,
                int16_t zoom_x, int16_t zoom_y, uint16_t flags) {
  if (zoom_x <= 0 || zoom_y <= 0) return;
  int16_t dw = zoom_x;
  int16_t dh = zoom_y;
  if ((flags & 32u) == 0) {
    dw = s16(mul16(src_width, zoom_x) >> 5);
    dh = s16(mul16(src_height, zoom_y) >> 5);
  }
  if (dw <= 0 || dh <= 0) return;
  // In 32 bits: a footprint near the end of the 16-bit range must not wrap
  // round into the clip rectangle.
  const int32_t left = x > clip_x1 ? x : clip_x1;
  const int32_t right = int32_t{x} + dw - 1;
  const int32_t vis_w = (right < clip_x2 ? right : clip_x2) - left + 1;
  const int32_t top = y > clip_y1 ? y : clip_y1;
  const int32_t bottom = int32_t{y} + dh - 1;
  const int32_t vis_h = (bottom < clip_y2 ? bottom : clip_y2) - top + 1;
  if (vis_w <= 0 || vis_h <= 0) return;

  const bool opaque = (flags & 16u) != 0;
  const uint16_t code = static_cast<uint16_t>(flags & ~48u);
  uint16_t start = 0;
  int16_t srcw = src_width;
  int16_t srch = src_height;
  if (vis_w != dw || vis_h != dh) {
    const int32_t cut_x = (code & 1u) ? x + dw - vis_w - left : left - x;
    const int32_t cut_y = (code & 2u) ? y + dh - vis_h - top : top - y;
    const int32_t skip_rows = int32_t{src_height} * cut_y / dh;
    const int32_t skip_cols = int32_t{src_width} * cut_x / dw;
    srch = s16(int32_t{src_height} * vis_h / dh);
    srcw = s16(int32_t{src_width} * vis_w / dw);
    start = u16(mul16(skip_rows, src_width) + skip_cols);
  }
  const uint16_t off = u16(image.off + start);
  const uint16_t stride = static_cast<uint16_t>(src_width);
  if (opaque) {
    zoom_put_image(image.seg, off, stride, srcw, srch, draw_page[top], s16(left), row_bytes,
                   s16(vis_w), s16(vis_h), code);
  } else {
    zoom_put_sprite(image.seg, off, stride, srcw, srch, draw_page[top], s16(left), row_bytes,
                    s16(vis_w), s16(vis_h), code);
  }
}
