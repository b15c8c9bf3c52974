// Circles by the midpoint scheme with second-order differences: outlines
// through put_pixel, filled circles through spans. The loop test comes
// before the update, so one pass runs past the diagonal.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

namespace {

// The signed 16-bit circle state: a grows from 0, b shrinks from r.
struct Midpoint {
  // Between steps de equals 2a + 3 and dse equals 2(a - b) + 5: what d gains when b stays and when
  // b drops.
  int16_t a = 0, b, d, de = 3, dse;

  explicit Midpoint(int16_t r) : b(r), d(s16(1 - r)), dse(s16(5 - 2 * r)) {}
  bool more() const { return b >= a; }
  void step() {
    a = s16(a + 1);
    // A negative d puts the midpoint inside the circle, so b stays. Both increments must be used
    // before they advance. Radius 3 gives (1, 3), (2, 2), (3, 1).
    if (d < 0) {
      d = s16(d + de);
    } else {
      d = s16(d + dse);
      dse = s16(dse + 2);
      b = s16(b - 1);
    }
    de = s16(de + 2);
    dse = s16(dse + 2);
  }
};

int16_t add(int16_t c, int16_t v) {
  return s16(c + v);
}
int16_t sub(int16_t c, int16_t v) {
  return s16(c - v);
}

}  // namespace

void circle(int16_t cx, int16_t cy, int16_t r, uint16_t colour) {
  // Without this exit the loop would run once with a = 1, b = -1 and mark the four diagonal
  // neighbours too.
  if (r == 0) {
    put_pixel(cx, cy, colour);
    return;
  }
  Midpoint m(r);
  // step() raises a before anything is drawn, so the loop never reaches the four axis points.
  put_pixel(add(cx, r), cy, colour);
  put_pixel(sub(cx, r), cy, colour);
  put_pixel(cx, add(cy, r), colour);
  put_pixel(cx, sub(cy, r), colour);
  while (m.more()) {
    m.step();
    const int16_t a = m.a, b = m.b;
    put_pixel(add(cx, a), add(cy, b), colour);
    put_pixel(add(cx, b), add(cy, a), colour);
    put_pixel(sub(cx, a), add(cy, b), colour);
    put_pixel(sub(cx, b), add(cy, a), colour);
    put_pixel(add(cx, a), sub(cy, b), colour);
    put_pixel(add(cx, b), sub(cy, a), colour);
    put_pixel(sub(cx, a), sub(cy, b), colour);
    put_pixel(sub(cx, b), sub(cy, a), colour);
  }
}

void fill_circle(int16_t cx, int16_t cy, int16_t r, uint16_t colour) {
  if (r == 0) {
    put_pixel(cx, cy, colour);
    return;
  }
  Midpoint m(r);
  hline(sub(cx, r), cy, add(cx, r), colour);
  while (m.more()) {
    m.step();
    const int16_t a = m.a, b = m.b;
    // While b stays, these two rows are redrawn one pixel wider at each end.
    hline(sub(cx, a), add(cy, b), add(cx, a), colour);
    hline(sub(cx, a), sub(cy, b), add(cx, a), colour);
    hline(sub(cx, b), add(cy, a), add(cx, b), colour);
    hline(sub(cx, b), sub(cy, a), add(cx, b), colour);
  }
}

// Needs r of at least 1: there is no zero case here, and hspan expects its left end first.
void fill_circle_raw(int16_t cx, int16_t cy, int16_t r, uint16_t colour) {
  Midpoint m(r);
  hspan(draw_page[cy], sub(cx, r), add(cx, r), colour);
  while (m.more()) {
    m.step();
    const int16_t a = m.a, b = m.b;
    hspan(draw_page[add(cy, b)], sub(cx, a), add(cx, a), colour);
    hspan(draw_page[sub(cy, b)], sub(cx, a), add(cx, a), colour);
    hspan(draw_page[add(cy, a)], sub(cx, b), add(cx, b), colour);
    hspan(draw_page[sub(cy, a)], sub(cx, b), add(cx, b), colour);
  }
}
