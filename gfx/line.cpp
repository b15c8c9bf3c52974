// Clipped lines: region codes against the clip rectangle and exact border
// crossings in 32-bit arithmetic with truncating division (wider where a
// 16-bit difference of the ends would wrap).
#include <algorithm>
#include <cstdint>
#include <utility>

#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

enum : uint8_t { kAbove = 1, kBelow = 2, kLeft = 4, kRight = 8 };

uint8_t region(int16_t x, int16_t y) {
  uint8_t code = 0;
  if (y < clip_y1) code |= kAbove;
  if (y > clip_y2) code |= kBelow;
  if (x < clip_x1) code |= kLeft;
  if (x > clip_x2) code |= kRight;
  return code;
}

// 32-bit two's-complement arithmetic: wraps instead of overflowing.
int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// Signed division truncating toward zero; the one quotient that does not fit
// (INT32_MIN / -1) wraps to itself. The low 16 bits are the coordinate.
int16_t crossing(int32_t num, int32_t den) {
  const int32_t q = (den == -1) ? sub32(0, num) : num / den;
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(q)));
}

// A truncated quotient of the exact crossing; one beyond 16 bits is held
// just past them, where no clip bound can reach it.
int32_t exact_crossing(int64_t num, int64_t den) {
  return static_cast<int32_t>(std::clamp<int64_t>(num / den, -65536, 65535));
}

// The crossings of the infinite line through both ends with the lines of
// the four clip bounds: top x, left y, bottom x, right y.
struct Crossings {
  int32_t xt, yl, xb, yr;
};

Crossings find_crossings(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int32_t wide_dx = int32_t{x2} - x1;
  const int32_t wide_dy = int32_t{y2} - y1;
  if (wide_dx == s16(wide_dx) && wide_dy == s16(wide_dy)) {
    // 16-bit differences, sign-extended; products and sums in 32 bits.
    const int32_t dx = wide_dx;
    const int32_t dy = wide_dy;
    const int32_t k = sub32(mul32(x2, y1), mul32(x1, y2));
    return {crossing(sub32(mul32(clip_y1, dx), k), dy), crossing(add32(mul32(clip_x1, dy), k), dx),
            crossing(sub32(mul32(clip_y2, dx), k), dy), crossing(add32(mul32(clip_x2, dy), k), dx)};
  }
  // A difference of 32768 or more: in 16 bits it would wrap and name another
  // line, whose crossings can lie far outside the clip rectangle. The true
  // differences and products need more than 32 bits.
  const int64_t dx = wide_dx;
  const int64_t dy = wide_dy;
  const int64_t k = int64_t{x2} * y1 - int64_t{x1} * y2;
  return {exact_crossing(clip_y1 * dx - k, dy), exact_crossing(clip_x1 * dy + k, dx),
          exact_crossing(clip_y2 * dx - k, dy), exact_crossing(clip_x2 * dy + k, dx)};
}

bool within(int32_t v, int16_t lo, int16_t hi) {
  return lo <= v && v <= hi;
}

// A crossing taken as an end lies on the clip rectangle's border.
int16_t coordinate(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

struct Point {
  int16_t x, y;
};

}  // namespace

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
  uint8_t c1 = region(x1, y1);
  uint8_t c2 = region(x2, y2);
  if (c1 & c2) return;
  if (c1 == 0 && c2 == 0) {
    line_raw(x1, y1, x2, y2, colour);
    return;
  }
  if (x1 == x2) {
    vline(x1, y1, y2, colour);
    return;
  }
  if (y1 == y2) {
    hline(x1, y1, x2, colour);
    return;
  }
  if (c1 > c2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(c1, c2);
  }
  const Crossings cross = find_crossings(x1, y1, x2, y2);
  const int16_t xt = coordinate(cross.xt), yl = coordinate(cross.yl);
  const int16_t xb = coordinate(cross.xb), yr = coordinate(cross.yr);

  if (c1 == 0) {
    const bool left_hit = within(cross.yl, clip_y1, clip_y2);
    const bool right_hit = within(cross.yr, clip_y1, clip_y2);
    switch (c2) {
      case kAbove: x2 = xt, y2 = clip_y1; break;
      case kBelow: x2 = xb, y2 = clip_y2; break;
      case kLeft: x2 = clip_x1, y2 = yl; break;
      case kRight: x2 = clip_x2, y2 = yr; break;
      case kAbove | kLeft:
        if (left_hit) {
          x2 = clip_x1, y2 = yl;
        } else {
          x2 = xt, y2 = clip_y1;
        }
        break;
      case kBelow | kLeft:
        if (left_hit) {
          x2 = clip_x1, y2 = yl;
        } else {
          x2 = xb, y2 = clip_y2;
        }
        break;
      case kAbove | kRight:
        if (right_hit) {
          x2 = clip_x2, y2 = yr;
        } else {
          x2 = xt, y2 = clip_y1;
        }
        break;
      case kBelow | kRight:
        if (right_hit) {
          x2 = clip_x2, y2 = yr;
        } else {
          x2 = xb, y2 = clip_y2;
        }
        break;
      default: break;
    }
    line_raw(x1, y1, x2, y2, colour);
    return;
  }

  // Both ends outside: the border crossings, horizontal edges strict and
  // vertical edges inclusive so that a corner counts once. Every hit is
  // counted; only the first two are kept.
  Point hits[2] = {};
  int count = 0;
  const auto add = [&](int16_t x, int16_t y) {
    if (count < 2) hits[count] = Point{x, y};
    ++count;
  };
  if (clip_x1 < cross.xt && cross.xt < clip_x2) add(xt, clip_y1);
  if (within(cross.yl, clip_y1, clip_y2)) add(clip_x1, yl);
  if (clip_x1 < cross.xb && cross.xb < clip_x2) add(xb, clip_y2);
  if (within(cross.yr, clip_y1, clip_y2)) add(clip_x2, yr);
  if (count == 1) {
    plot_pixel(draw_page[hits[0].y], hits[0].x, colour);
  } else if (count == 2) {
    line_raw(hits[0].x, hits[0].y, hits[1].x, hits[1].y, colour);
  }
}
