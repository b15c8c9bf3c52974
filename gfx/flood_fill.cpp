// Scan-line seed fill of a 4-connected region within the clip rectangle.
// The seed stack is two 1024-entry arrays of 16-bit words on the far heap;
// a call makes at most 1000 steps.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

constexpr int16_t kStackEntries = 1024;
constexpr uint32_t kArrayBytes = 2 * kStackEntries;
constexpr int kMaxSteps = 1000;

// The stack of the fill in progress; null arrays when none is.
struct SeedStack {
  pc::FarPtr xs, ys;
  int16_t count = 0;

  bool active() const { return !xs.is_null() && !ys.is_null(); }
  // Dropped without notice when full (or when no fill is in progress).
  void push(int32_t x, int32_t y) {
    if (!active() || count >= kStackEntries) return;
    const int32_t at = 2 * count;
    pc::poke16(xs + at, static_cast<uint16_t>(x));
    pc::poke16(ys + at, static_cast<uint16_t>(y));
    ++count;
  }
  void pop(int16_t& x, int16_t& y) {
    --count;
    const int32_t at = 2 * count;
    x = static_cast<int16_t>(pc::peek16(xs + at));
    y = static_cast<int16_t>(pc::peek16(ys + at));
  }
};

SeedStack g_stack;

// Owns the stack of one call: allocates both arrays (x first), releases them
// (x first) and restores the previous stack on every exit, including the
// unwinding of a machine powered off in mid-fill.
class StackScope {
 public:
  StackScope() : outer_(g_stack) {
    g_stack = SeedStack{};
    g_stack.xs = pc::heap_alloc(kArrayBytes);
    if (g_stack.xs.is_null()) return;
    g_stack.ys = pc::heap_alloc(kArrayBytes);
  }
  ~StackScope() {
    if (!g_stack.xs.is_null()) pc::heap_free(g_stack.xs);
    if (!g_stack.ys.is_null()) pc::heap_free(g_stack.ys);
    g_stack = outer_;
  }
  StackScope(const StackScope&) = delete;
  StackScope& operator=(const StackScope&) = delete;

 private:
  SeedStack outer_;
};

uint8_t pixel_at(uint16_t row, int32_t x) {
  return lo8(read_pixel(row, static_cast<int16_t>(x)));
}
uint8_t pixel_at(int32_t x, int32_t y) {
  return pixel_at(draw_page[y], x);
}

// One walk along row y from x in direction `dir`, pushing one seed per new
// run of target pixels found above and below. Returns the first column that
// is not part of the run (or lies past the clip bound). The column is kept
// in 32 bits so that a walk ends at a clip bound of -32768 or 32767.
int32_t walk(int32_t x, int32_t y, int32_t dir, uint8_t target, uint8_t above, uint8_t below) {
  const uint8_t not_target = static_cast<uint8_t>(~target);
  // The three rows' offsets, looked up once per walk.
  const bool has_above = y > clip_y1, has_below = y < clip_y2;
  const uint16_t row = draw_page[y];
  const uint16_t row_above = has_above ? draw_page[y - 1] : 0;
  const uint16_t row_below = has_below ? draw_page[y + 1] : 0;
  while ((dir < 0 ? x >= clip_x1 : x <= clip_x2) && pixel_at(row, x) == target) {
    const uint8_t cur_above = has_above ? pixel_at(row_above, x) : not_target;
    const uint8_t cur_below = has_below ? pixel_at(row_below, x) : not_target;
    if (above != target && cur_above == target) g_stack.push(x, y - 1);
    if (below != target && cur_below == target) g_stack.push(x, y + 1);
    above = cur_above;
    below = cur_below;
    x += dir;
  }
  return x;
}

}  // namespace

int16_t fill_run(int16_t x, int16_t y, uint16_t fill, uint16_t target) {
  const uint8_t t = lo8(target);
  const uint8_t not_target = static_cast<uint8_t>(~t);
  if (pixel_at(x, y) != t) return 0;
  const uint8_t above0 = y > clip_y1 ? pixel_at(x, y - 1) : not_target;
  const uint8_t below0 = y < clip_y2 ? pixel_at(x, y + 1) : not_target;
  const int32_t xl = walk(x, y, -1, t, not_target, not_target);
  const int32_t xr = walk(x, y, +1, t, above0, below0);
  hline(static_cast<int16_t>(xl + 1), y, static_cast<int16_t>(xr - 1), fill);
  return 0;
}

int16_t flood_fill(int16_t x, int16_t y, uint16_t fill, uint16_t target) {
  if (x < clip_x1 || y < clip_y1 || x > clip_x2 || y > clip_y2) return 0;
  if (read_pixel(draw_page[y], x) != lo8(target)) return 0;
  StackScope scope;
  if (!g_stack.active()) return -1;
  g_stack.push(x, y);
  for (int steps = 0; g_stack.count > 0 && steps < kMaxSteps; ++steps) {
    int16_t sx = 0, sy = 0;
    g_stack.pop(sx, sy);
    fill_run(sx, sy, fill, target);
  }
  return 0;
}
