// Pixels, lines and flood fill through the machine, each beside the same
// work on a plain byte array.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "machine_rig.h"

namespace gfx_bench {
namespace {

// A fixed walk over the page (and a little past it, for the clip test).
struct Points {
  std::vector<int16_t> xs, ys;
  Points() {
    uint32_t s = 1;
    for (int i = 0; i < 4096; ++i) {
      s = s * 1103515245u + 12345u;
      xs.push_back(static_cast<int16_t>((s >> 16) % 340) - 10);
      s = s * 1103515245u + 12345u;
      ys.push_back(static_cast<int16_t>((s >> 16) % 220) - 10);
    }
  }
};

void BM_PutPixel(benchmark::State& state) {
  MachineRig rig;
  const Points pts;
  for (auto _ : state) {
    for (size_t i = 0; i < pts.xs.size(); ++i)
      put_pixel(pts.xs[i], pts.ys[i], static_cast<uint16_t>(i));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.xs.size()));
}
BENCHMARK(BM_PutPixel);

void BM_PutPixel_Floor(benchmark::State& state) {
  Canvas canvas;
  const Points pts;
  for (auto _ : state) {
    for (size_t i = 0; i < pts.xs.size(); ++i) {
      const int x = pts.xs[i], y = pts.ys[i];
      if (x >= 0 && x < 320 && y >= 0 && y < 200) canvas.row(y)[x] = static_cast<uint8_t>(i);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.xs.size()));
}
BENCHMARK(BM_PutPixel_Floor);

// A fan of lines from the centre to every 8th point of a frame 20 pixels
// outside the page: x-major and y-major, both directions, clipped at the
// border. `segs` holds the visible parts for the floor, `pixels` their
// pixel count (major-axis length plus one).
struct Fan {
  struct Seg {
    int x1, y1, x2, y2;
  };
  std::vector<int16_t> xs, ys;
  std::vector<Seg> segs;
  int64_t pixels = 0;
  Fan() {
    for (int x = -20; x <= 340; x += 8) add(x, -20), add(x, 220);
    for (int y = -20; y <= 220; y += 8) add(-20, y), add(340, y);
  }
  void add(int x, int y) {
    xs.push_back(static_cast<int16_t>(x));
    ys.push_back(static_cast<int16_t>(y));
    const int dx = x - 160, dy = y - 100;
    double t = 1.0;
    if (x < 0) t = std::min(t, -160.0 / dx);
    if (x > 319) t = std::min(t, 159.0 / dx);
    if (y < 0) t = std::min(t, -100.0 / dy);
    if (y > 199) t = std::min(t, 99.0 / dy);
    const Seg s{160, 100, 160 + static_cast<int>(dx * t), 100 + static_cast<int>(dy * t)};
    segs.push_back(s);
    pixels += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
  }
};

void BM_Line(benchmark::State& state) {
  MachineRig rig;
  const Fan fan;
  for (auto _ : state) {
    for (size_t i = 0; i < fan.xs.size(); ++i) {
      line(160, 100, fan.xs[i], fan.ys[i], static_cast<uint16_t>(i));
    }
  }
  state.SetItemsProcessed(state.iterations() * fan.pixels);
}
BENCHMARK(BM_Line);

// Bresenham on the byte array over the same visible parts.
void BM_Line_Floor(benchmark::State& state) {
  Canvas canvas;
  const Fan fan;
  uint8_t colour = 0;
  for (auto _ : state) {
    for (const Fan::Seg& s : fan.segs) {
      ++colour;
      int x = s.x1, y = s.y1;
      const int adx = std::abs(s.x2 - s.x1), ady = std::abs(s.y2 - s.y1);
      const int sx = s.x2 > s.x1 ? 1 : -1, sy = s.y2 > s.y1 ? 1 : -1;
      int e = adx - ady;
      for (;;) {
        canvas.row(y)[x] = colour;
        if (x == s.x2 && y == s.y2) break;
        const int e2 = 2 * e;
        if (e2 > -ady) e -= ady, x += sx;
        if (e2 < adx) e += adx, y += sy;
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * fan.pixels);
}
BENCHMARK(BM_Line_Floor);

// The area-fill picture: two circle outlines inside the demonstration's
// clip rectangle, the region around the first one's centre filled, then
// filled back (fill and target colours swap every iteration).
constexpr int kClipX1 = 20, kClipY1 = 10, kClipX2 = 299, kClipY2 = 189;

void BM_FloodFill(benchmark::State& state) {
  MachineRig rig;
  clip_x1 = kClipX1, clip_y1 = kClipY1, clip_x2 = kClipX2, clip_y2 = kClipY2;
  box(19, 9, 300, 190, 255);
  circle(160, 100, 60, 255);
  circle(60, 100, 70, 255);
  // The region's size, measured once by filling it and back.
  flood_fill(160, 100, 200, 0);
  int64_t pixels = 0;
  for (int16_t y = kClipY1; y <= kClipY2; ++y) {
    for (int16_t x = kClipX1; x <= kClipX2; ++x) pixels += read_pixel(draw_page[y], x) == 200;
  }
  flood_fill(160, 100, 0, 200);
  uint16_t fill = 200, target = 0;
  for (auto _ : state) {
    flood_fill(160, 100, fill, target);
    const uint16_t t = fill;
    fill = target;
    target = t;
  }
  state.counters["region_pixels"] = static_cast<double>(pixels);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloodFill);

// The same picture on the byte array and the same scan-line seed fill
// (1024-entry stack, 1000 steps).
void BM_FloodFill_Floor(benchmark::State& state) {
  Canvas canvas;
  const auto put = [&](int x, int y) {
    if (x >= kClipX1 && x <= kClipX2 && y >= kClipY1 && y <= kClipY2) canvas.row(y)[x] = 255;
  };
  for (const std::array<int, 3>& c :
       {std::array<int, 3>{160, 100, 60}, std::array<int, 3>{60, 100, 70}}) {
    const int cx = c[0], cy = c[1], r = c[2];
    int a = 0, b = r, d = 1 - r, de = 3, dse = 5 - 2 * r;
    put(cx + r, cy), put(cx - r, cy), put(cx, cy + r), put(cx, cy - r);
    while (b >= a) {
      ++a;
      if (d < 0) {
        d += de;
      } else {
        d += dse, dse += 2, --b;
      }
      de += 2, dse += 2;
      put(cx + a, cy + b), put(cx + b, cy + a), put(cx - a, cy + b), put(cx - b, cy + a);
      put(cx + a, cy - b), put(cx + b, cy - a), put(cx - a, cy - b), put(cx - b, cy - a);
    }
  }
  std::vector<int16_t> xs(1024), ys(1024);
  uint8_t fill = 200, target = 0;
  for (auto _ : state) {
    int count = 0;
    const auto push = [&](int x, int y) {
      if (count < 1024) {
        xs[count] = static_cast<int16_t>(x), ys[count] = static_cast<int16_t>(y), ++count;
      }
    };
    const uint8_t nt = static_cast<uint8_t>(~target);
    const auto above = [&](int x, int y) { return y > kClipY1 ? canvas.row(y - 1)[x] : nt; };
    const auto below = [&](int x, int y) { return y < kClipY2 ? canvas.row(y + 1)[x] : nt; };
    push(160, 100);
    for (int steps = 0; count > 0 && steps < 1000; ++steps) {
      --count;
      const int x = xs[count], y = ys[count];
      uint8_t* row = canvas.row(y);
      if (row[x] != target) continue;
      int xl = x;
      uint8_t pa = nt, pb = nt;
      while (xl >= kClipX1 && row[xl] == target) {
        const uint8_t ca = above(xl, y), cb = below(xl, y);
        if (pa != target && ca == target) push(xl, y - 1);
        if (pb != target && cb == target) push(xl, y + 1);
        pa = ca, pb = cb, --xl;
      }
      int xr = x;
      pa = above(x, y), pb = below(x, y);
      while (xr <= kClipX2 && row[xr] == target) {
        const uint8_t ca = above(xr, y), cb = below(xr, y);
        if (pa != target && ca == target) push(xr, y - 1);
        if (pb != target && cb == target) push(xr, y + 1);
        pa = ca, pb = cb, ++xr;
      }
      std::memset(row + xl + 1, fill, static_cast<size_t>(xr - xl - 1));
    }
    benchmark::ClobberMemory();
    const uint8_t t = fill;
    fill = target;
    target = t;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloodFill_Floor);

}  // namespace
}  // namespace gfx_bench
