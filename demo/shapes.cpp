// Menu entries A to G: the raster primitives at random. Each draws on the
// work page the menu left (page 0, on view), reads no key and returns when
// its drawing ends; the menu then clears the page and draws itself again.
#include "demo/demo.h"

namespace demo {

namespace {

// Four random values for two corners, drawn x1, y1, x2, y2.
struct Corners {
  int16_t x1, y1, x2, y2;
};
Corners random_corners() {
  Corners c{};
  c.x1 = random_below(320);
  c.y1 = random_below(200);
  c.x2 = random_below(320);
  c.y2 = random_below(200);
  return c;
}

}  // namespace

// "RANDOM PIXEL DRAWING DEMO": 10000 clipped pixels (put_pixel).
void demo_pixels() {
  open_demo("RANDOM PIXEL DRAWING DEMO", 224, 128);
  for (int i = 0; i < 10000; ++i) {
    const int16_t x = random_below(320);
    const int16_t y = random_below(200);
    const int16_t colour = random_below(255);
    put_pixel(x, y, static_cast<uint16_t>(colour));
  }
}

// "DRAW HORZ,VERT & GENERAL LINE": 20 passes of horizontal then vertical
// colour bands cut by the clip rectangle (hline, vline), then 1000 random
// clipped lines (line).
void demo_lines() {
  open_demo("DRAW HORZ,VERT & GENERAL LINE", 224, 128);
  for (int pass = 0; pass < 20; ++pass) {
    for (int16_t y = 10; y <= 199; ++y) hline(0, y, 319, static_cast<uint16_t>(y));
    for (int16_t x = 0; x <= 255; ++x) vline(x, 0, 189, static_cast<uint16_t>(x));
  }
  for (int i = 0; i < 1000; ++i) {
    const Corners c = random_corners();
    const int16_t colour = random_below(255);
    line(c.x1, c.y1, c.x2, c.y2, static_cast<uint16_t>(colour));
  }
}

// "Random Box & Bar Drawing": 1000 outlines (rectangle), then 1000 bars (bar).
void demo_boxes() {
  open_demo("Random Box & Bar Drawing", 224, 128);
  for (int i = 0; i < 1000; ++i) {
    const Corners c = random_corners();
    const int16_t colour = random_below(255);
    rectangle(c.x1, c.y1, c.x2, c.y2, static_cast<uint16_t>(colour));
  }
  for (int i = 0; i < 1000; ++i) {
    const Corners c = random_corners();
    const int16_t colour = random_below(255);
    bar(c.x1, c.y1, c.x2, c.y2, static_cast<uint16_t>(colour));
  }
}

// Fast clear, no frame and no title: the whole work page filled 256 times,
// colours 0 to 255 (fast_fill); it ends in colour 255.
void demo_fast_clear() {
  for (uint16_t colour = 0; colour <= 255; ++colour) {
    set_write_planes(15);
    fast_fill(video_seg, draw_page[0], page_bytes, colour);
  }
}

// "Random Circle Drawing": 500 outlines (circle), then 300 discs (fill_circle).
void demo_circles() {
  open_demo("Random Circle Drawing", 224, 128);
  for (int i = 0; i < 500; ++i) {
    const RandomCircle c = random_circle();
    circle(c.x, c.y, c.r, c.colour);
  }
  for (int i = 0; i < 300; ++i) {
    const RandomCircle c = random_circle();
    fill_circle(c.x, c.y, c.r, c.colour);
  }
}

// "Random Triangle Filling": 500 filled triangles with outlines
// (fill_triangle); the colours here reach 255.
void demo_triangles() {
  open_demo("Random Triangle Filling", 255, 0);
  for (int i = 0; i < 500; ++i) {
    const int16_t x1 = random_below(320);
    const int16_t y1 = random_below(200);
    const int16_t x2 = random_below(320);
    const int16_t y2 = random_below(200);
    const int16_t x3 = random_below(320);
    const int16_t y3 = random_below(200);
    const int16_t fill = random_below(256);
    const int16_t outline = random_below(256);
    fill_triangle(x1, y1, x2, y2, x3, y3, static_cast<uint16_t>(fill),
                  static_cast<uint16_t>(outline));
  }
}

// "Area Filling Demo": two overlapping circles, the region around the first
// one's centre flooded with colour 200 (flood_fill). Out of memory the fill
// draws nothing and the picture stays as it is.
void demo_area_fill() {
  open_demo("Area Filling Demo", 224, 128);
  circle(160, 100, 60, 255);
  circle(60, 100, 70, 255);
  flood_fill(160, 100, 200, 0);
}

}  // namespace demo
