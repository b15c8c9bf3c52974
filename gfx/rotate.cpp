// Rotated and scaled sprite: each pixel of the turned picture's bounding box
// finds its source pixel by fixed-point stepping (8192 steps per source
// pixel), with one quarter-wave sine table for every angle.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

const int16_t sine_table[91] = {
    0,    143,  286,  429,  571,  714,  856,  998,  1140, 1282, 1423, 1563, 1703, 1843, 1982, 2120,
    2258, 2395, 2531, 2667, 2802, 2936, 3069, 3201, 3332, 3462, 3591, 3719, 3846, 3972, 4096, 4219,
    4341, 4462, 4581, 4699, 4815, 4930, 5043, 5155, 5266, 5374, 5482, 5587, 5691, 5793, 5893, 5991,
    6088, 6183, 6275, 6366, 6455, 6542, 6627, 6710, 6791, 6870, 6947, 7022, 7094, 7165, 7233, 7299,
    7363, 7424, 7484, 7541, 7595, 7648, 7698, 7746, 7791, 7834, 7875, 7913, 7949, 7982, 8013, 8041,
    8068, 8091, 8112, 8131, 8147, 8161, 8172, 8181, 8187, 8191, 8192};

namespace {

constexpr uint16_t kOne = 8192;  // one source pixel in the step accumulators

// |cos a|, |sin a| (8192 = 1) and their signs, for a = 0..359.
struct Quadrant {
  uint16_t cos, sin;
  int16_t p, q;
};

Quadrant quadrant(int16_t a) {
  auto t = [](int i) { return static_cast<uint16_t>(sine_table[i]); };
  if (a <= 90) return {t(90 - a), t(a), 1, 1};
  if (a <= 180) return {t(a - 90), t(180 - a), -1, 1};
  if (a <= 270) return {t(270 - a), t(a - 180), -1, -1};
  return {t(a - 270), t(360 - a), 1, -1};
}

// The turned picture's box and where its first column starts in the image.
struct Box {
  FarPtr image;
  int16_t w, h;
  int16_t left, top;
  int32_t box_w, box_h;
  uint16_t cstep, sstep;
  int16_t sx, sy;  // source position of the box's top-left corner
  uint16_t off;    // its offset, sy x w + sx
};

// Each accumulator steps by its fraction and carries whole source pixels
// out: (acc + step) mod 65536, then as many 8192s as it holds (at most 7)
// taken off one by one, each moving the position by one pixel.
int16_t carry(uint16_t& acc, uint16_t step) {
  acc = u16(acc + step);
  const int16_t whole = static_cast<int16_t>(acc / kOne);
  acc = static_cast<uint16_t>(acc % kOne);
  return whole;
}

// A column's pixels, listed as the column goes and plotted a list at a
// time (pc::plot_pixels: the source read, and the pixel plotted unless it
// is 0), or one by one where each plot reads first.
class ColumnPlots {
 public:
  ColumnPlots(FarPtr image, int16_t x)
      : image_(image),
        x_(x),
        mask_(pixel_mask(x)),
        byte_(column_byte(x)),
        each_(read_before_write != 0) {}
  ~ColumnPlots() { flush(); }
  ColumnPlots(const ColumnPlots&) = delete;
  ColumnPlots& operator=(const ColumnPlots&) = delete;

  void add(uint16_t off, int32_t cy) {
    if (each_) {
      const uint8_t v = pc::peek8(image_.seg, u16(image_.off + off));
      if (v != 0) plot_at(draw_page[cy], x_, v);
      return;
    }
    src_[n_] = u16(image_.off + off);
    dst_[n_] = u16(draw_page[cy] + byte_);
    if (++n_ == kList) flush();
  }

 private:
  static constexpr uint32_t kList = 256;
  void flush() {
    if (n_ != 0) pc::plot_pixels(image_.seg, src_, video_seg, dst_, n_, mask_);
    n_ = 0;
  }
  FarPtr image_;
  int16_t x_;
  uint8_t mask_;
  uint16_t byte_;
  bool each_;  // read_before_write: each pixel plotted as plot_at does
  uint32_t n_ = 0;
  uint16_t src_[kList];
  uint16_t dst_[kList];
};

// The box column by column, each down its rows, with the quadrant's signs
// P (of cos) and Q (of sin): each pixel of the box inside the image and the
// clip plots its source pixel unless that is 0; a column ends where its
// source position leaves the image.
template <int P, int Q>
void turn_columns(const Box& b) {
  const int16_t w = b.w, h = b.h;
  const uint16_t row_step = static_cast<uint16_t>(w);
  const int16_t row_move = s16(P * row_step);  // the offset of one row, signed by P
  const int16_t col_move = s16(Q * row_step);
  int16_t col_sx = b.sx, col_sy = b.sy;
  uint16_t col_off = b.off;
  uint16_t fx = 0, fy = 0;
  for (int32_t cx = b.left; cx < b.left + b.box_w; ++cx) {
    int16_t sx = col_sx, sy = col_sy;
    uint16_t off = col_off;
    uint16_t gx = 0, gy = 0;
    int32_t cy = b.top;
    // Nothing the column does moves the clip rectangle.
    const int32_t box_h = cx >= clip_x1 ? b.box_h : 0;
    const int32_t top = clip_y1;
    ColumnPlots plots(b.image, static_cast<int16_t>(cx));
    for (int32_t j = 0; j < box_h; ++j, ++cy) {
      if (sx >= 0 && sx < w && sy >= 0 && sy < h && cy >= top) plots.add(off, cy);
      const int16_t across = carry(gx, b.sstep);
      sx = s16(sx - Q * across);
      off = u16(off - Q * across);
      if ((Q > 0 && sx < 0) || (Q < 0 && sx > w)) break;
      const int16_t down = carry(gy, b.cstep);
      sy = s16(sy + P * down);
      off = u16(off + row_move * down);
      if ((P > 0 && sy >= h) || (P < 0 && sy <= 0)) break;
    }
    const int16_t right = carry(fx, b.cstep);
    col_sx = s16(col_sx + P * right);
    col_off = u16(col_off + P * right);
    const int16_t below = carry(fy, b.sstep);
    col_sy = s16(col_sy + Q * below);
    col_off = u16(col_off + col_move * below);
  }
}

}  // namespace

void rotate_sprite(int16_t x, int16_t y, FarPtr image, int16_t width, int16_t height, int16_t scale,
                   int16_t angle) {
  // Below 5 the steps (COS / scale) x 32 no longer fit 16 bits (0 divides
  // by zero): such scales draw nothing.
  if (scale < 5) return;
  // A negative angle is reduced into 0..359 like any other.
  int16_t a = s16(angle % 360);
  if (a < 0) a = s16(a + 360);
  const Quadrant k = quadrant(a);
  const uint16_t c7 = k.cos >> 7;
  const uint16_t s7 = k.sin >> 7;

  // Bounding box at the image's own size (16-bit products, logical shifts).
  const int16_t w = width, h = height;
  const int16_t bw =
      s16((u16(c7 * static_cast<uint16_t>(w)) >> 6) + (u16(s7 * static_cast<uint16_t>(h)) >> 6));
  const int16_t bh =
      s16((u16(s7 * static_cast<uint16_t>(w)) >> 6) + (u16(c7 * static_cast<uint16_t>(h)) >> 6));
  // Source position of the box's top-left corner (arithmetic shifts).
  const int16_t cw = s16(mul16(c7, bw) >> 6), sw = s16(mul16(s7, bw) >> 6);
  const int16_t ch = s16(mul16(c7, bh) >> 6), sh = s16(mul16(s7, bh) >> 6);
  const int16_t x0 = s16(s16(w - k.p * cw + k.q * sh) / 2);
  const int16_t y0 = s16(s16(h - k.q * sw - k.p * ch) / 2);

  int32_t box_w = mul16(bw, scale) >> 5;
  int32_t box_h = mul16(bh, scale) >> 5;
  const int16_t left = s16(x - box_w / 2);
  const int16_t top = s16(y - box_h / 2);
  const uint16_t su = static_cast<uint16_t>(scale);
  const uint16_t cstep = u16((k.cos / su) * 32);
  const uint16_t sstep = u16((k.sin / su) * 32);

  // Only the right and bottom are cut; left and top stay put. In 32 bits,
  // so a box near the end of the 16-bit range cannot wrap past the cut.
  if (left + box_w > clip_x2) box_w = int32_t{clip_x2} + 1 - left;
  if (top + box_h > clip_y2) box_h = int32_t{clip_y2} + 1 - top;

  // The column start: source position and offset (off = sy x w + sx).
  Box b;
  b.image = image;
  b.w = w;
  b.h = h;
  b.left = left;
  b.top = top;
  b.box_w = box_w;
  b.box_h = box_h;
  b.cstep = cstep;
  b.sstep = sstep;
  b.sx = x0;
  b.sy = y0;
  b.off = u16(mul16(w, y0) + x0);
  // The quadrant's signs as constants, so that the stepping folds them in.
  if (k.p > 0) {
    k.q > 0 ? turn_columns<1, 1>(b) : turn_columns<1, -1>(b);
  } else {
    k.q > 0 ? turn_columns<-1, 1>(b) : turn_columns<-1, -1>(b);
  }
}
