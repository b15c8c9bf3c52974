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

// The area-fill picture: the inside of a large circle outline, refilled in
// alternate colours.
void BM_FloodFill(benchmark::State& state) {
  MachineRig rig;
  circle(160, 100, 90, 5);
  uint16_t fill = 6, target = 0;
  for (auto _ : state) {
    flood_fill(160, 100, fill, target);
    const uint16_t t = fill;
    fill = target;
    target = t;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloodFill);

// The same scan-line seed fill on the byte array (1024-entry stack).
void BM_FloodFill_Floor(benchmark::State& state) {
  Canvas canvas;
  {
    int a = 0, b = 90, d = -89, de = 3, dse = 5 - 180;
    const auto put = [&](int x, int y) { canvas.row(100 + y)[160 + x] = 5; };
    put(90, 0), put(-90, 0), put(0, 90), put(0, -90);
    while (b >= a) {
      ++a;
      if (d < 0) {
        d += de;
      } else {
        d += dse, dse += 2, --b;
      }
      de += 2, dse += 2;
      put(a, b), put(b, a), put(-a, b), put(-b, a), put(a, -b), put(b, -a), put(-a, -b),
          put(-b, -a);
    }
  }
  std::vector<int16_t> xs(1024), ys(1024);
  uint8_t fill = 6, target = 0;
  for (auto _ : state) {
    int count = 0;
    const auto push = [&](int x, int y) {
      if (count < 1024)
        xs[count] = static_cast<int16_t>(x), ys[count] = static_cast<int16_t>(y), ++count;
    };
    push(160, 100);
    for (int steps = 0; count > 0 && steps < 1000; ++steps) {
      --count;
      const int x = xs[count], y = ys[count];
      uint8_t* row = canvas.row(y);
      if (row[x] != target) continue;
      const uint8_t nt = static_cast<uint8_t>(~target);
      const auto at = [&](int px, int py) { return py < 0 || py > 199 ? nt : canvas.row(py)[px]; };
      int xl = x;
      uint8_t pa = nt, pb = nt;
      while (xl >= 0 && row[xl] == target) {
        const uint8_t ca = at(xl, y - 1), cb = at(xl, y + 1);
        if (pa != target && ca == target) push(xl, y - 1);
        if (pb != target && cb == target) push(xl, y + 1);
        pa = ca, pb = cb, --xl;
      }
      int xr = x;
      pa = at(x, y - 1), pb = at(x, y + 1);
      while (xr <= 319 && row[xr] == target) {
        const uint8_t ca = at(xr, y - 1), cb = at(xr, y + 1);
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
