// Filled triangles: two edges walked per row in 14-bit fixed point, spans
// by hline, then the three outline lines.
#include <utility>
#include "gfx/gfx.h"

#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

constexpr int32_t kOne = 16384;  // one pixel in 14-bit fixed point

struct Vertex {
  int16_t x, y;
};

// Step per row of an edge: a 32-bit signed division truncating toward zero.
int32_t edge_step(const Vertex& from, const Vertex& to) {
  return (int32_t{to.x} - from.x) * kOne / (int32_t{to.y} - from.y);
}

// The edge value on row y, wrapped to 32 bits as a per-row sum would be,
// then its floor as a pixel column (arithmetic shift).
int16_t edge_x(const Vertex& start, int32_t step, int32_t y) {
  const int64_t v = int64_t{start.x} * kOne + int64_t{y - start.y} * step;
  const int32_t fixed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  return static_cast<int16_t>(fixed >> 14);
}

}  // namespace

void fill_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                   uint16_t fill_colour, uint16_t outline_colour) {
  Vertex p{x1, y1}, q{x2, y2}, r{x3, y3};
  if (q.y < p.y) std::swap(p, q);
  if (r.y < p.y) std::swap(p, r);
  if (r.y < q.y) std::swap(q, r);

  if (p.y != r.y) {
    const int32_t long_step = edge_step(p, r);
    if (q.y > p.y) {
      const int32_t step = edge_step(p, q);
      for (int32_t y = p.y + 1; y < q.y; ++y) {
        hline(edge_x(p, step, y), static_cast<int16_t>(y), edge_x(p, long_step, y), fill_colour);
      }
    }
    if (r.y > q.y) {
      const int32_t step = edge_step(q, r);
      for (int32_t y = q.y; y < r.y; ++y) {
        hline(edge_x(q, step, y), static_cast<int16_t>(y), edge_x(p, long_step, y), fill_colour);
      }
    }
  }
  line(p.x, p.y, q.x, q.y, outline_colour);
  line(p.x, p.y, r.x, r.y, outline_colour);
  line(r.x, r.y, q.x, q.y, outline_colour);
}
