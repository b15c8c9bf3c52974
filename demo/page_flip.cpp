// Menu entry O, page-flipping animation: over the background "bhole.pcx" a
// growing, turning six-pointed star, a bouncing ball and a bouncing text,
// drawn on the page not shown and shown with new colours in one retrace
// (video_copy in write mode 1, fill_triangle, flip_with_palette) while two
// colour ranges cycle against each other. A key returns.
#include <cmath>

#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

namespace {

// Degrees to radians as the animation has it (not quite pi / 180).
constexpr double kRadiansPerDegree = 0.017533;

struct Point {
  int16_t x, y;
};

// Vertex at `degrees` on the circle of radius `size` about (160, 105);
// x is computed before y.
Point star_vertex(int16_t size, int16_t degrees) {
  const double t = degrees * kRadiansPerDegree;
  Point p{};
  p.x = static_cast<int16_t>(160 + static_cast<int16_t>(size * std::cos(t)));
  p.y = static_cast<int16_t>(105 + static_cast<int16_t>(size * std::sin(t)));
  return p;
}

// One triangle of the star: vertices at angle + the three offsets, in order.
void star_triangle(int16_t size, int16_t angle, const int16_t (&offsets)[3], uint16_t colour) {
  const Point a = star_vertex(size, static_cast<int16_t>(angle + offsets[0]));
  const Point b = star_vertex(size, static_cast<int16_t>(angle + offsets[1]));
  const Point c = star_vertex(size, static_cast<int16_t>(angle + offsets[2]));
  fill_triangle(a.x, a.y, b.x, b.y, c.x, c.y, colour, colour);
}

constexpr int16_t kFirstTriangle[3] = {-30, 90, 210};
constexpr int16_t kSecondTriangle[3] = {-90, 30, 150};

int16_t add16(int16_t a, int16_t b) {
  return static_cast<int16_t>(a + b);
}

}  // namespace

void demo_page_flip() {
  clear_work_page();
  show_page(page_table[0][0]);
  draw_page = page_table[0];
  int16_t width = 0;
  int16_t height = 0;
  // Flags 13: draw on page 0, set the DAC and keep the palette.
  if (load_pcx("bhole.pcx", 0, 0, &width, &height, nullptr, base_palette, 13) < 0) {
    show_message(0, 50, "bhole.pcx File Not Found !!");
    return;
  }
  copy_page(0, 2);  // page 2 keeps the background

  int page = 0;
  int16_t angle = 0;
  int16_t size = 2;
  int16_t size_step = 1;
  int16_t ball_x = 160;
  int16_t ball_y = 100;
  int16_t ball_dx = 4;
  int16_t ball_dy = 3;
  int16_t text_y = 100;
  int16_t text_step = 1;

  for (;;) {
    // The cycling uses the previous frame's size; entries 0-61 go to the
    // DAC in the retrace that shows the page drawn last.
    rotate_palette(15, static_cast<int16_t>(130 - size), 1, palette_entry(base_palette, 1),
                   palette_entry(shown_palette, 1));
    rotate_palette(35, size, 1, palette_entry(base_palette, 16), palette_entry(shown_palette, 16));
    flip_with_palette(page_table[page][0], 0, 62, shown_palette);

    page = (page + 1) % 2;
    draw_page = page_table[page];
    copy_page(2, page);

    // The star grows from 1 to 130 and back, turning 6 degrees a frame.
    if (size < 2 || size >= 130) size_step = static_cast<int16_t>(-size_step);
    size = add16(size, size_step);
    angle = add16(angle, 6);
    if (angle > 360) angle = add16(angle, -360);

    star_triangle(size, angle, kFirstTriangle, 231);

    if (ball_x > 319 || ball_x < 0) ball_dx = static_cast<int16_t>(-ball_dx);
    if (ball_y > 199 || ball_y < 0) ball_dy = static_cast<int16_t>(-ball_dy);
    ball_x = add16(ball_x, ball_dx);
    ball_y = add16(ball_y, ball_dy);
    fill_circle(ball_x, ball_y, 20, 160);
    circle(ball_x, ball_y, 20, 255);

    // Over the ball: the second triangle completes the star.
    star_triangle(size, angle, kSecondTriangle, 226);

    if (text_y < 1 || text_y >= 192) text_step = static_cast<int16_t>(-text_step);
    text_y = add16(text_y, text_step);
    draw_text(50, text_y, "PAGE FLIPPING ANIMATION DEMO", 176, 186);

    if (pc::key_waiting()) {
      pc::key_read();
      return;
    }
  }
}

}  // namespace demo
