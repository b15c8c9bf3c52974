// One picture with every raster primitive, drawn in each line-count family
// of the tweaked modes (350, 400 and 480 lines) and checked on the frame the
// adapter delivers. With WXL_GALLERY_DIR set, each frame is also written
// there as a PPM file (gallery_320x350.ppm ...) for a person to look at.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixture.h"

namespace gfx_test {
namespace {

// Colours of the default palette (3-3-2 cube).
constexpr uint8_t kRed = 224, kGreen = 28, kBlue = 3, kYellow = 252, kWhite = 255, kGrey = 109;
constexpr uint8_t kCyan = 31, kMagenta = 227, kOrange = 240, kDark = 37;

// Draws the picture on the work page of a w x h mode; returns nothing, the
// checks look at fixed landmarks.
void draw_gallery(int16_t w, int16_t h) {
  const int16_t right = static_cast<int16_t>(w - 1), bottom = static_cast<int16_t>(h - 1);
  set_write_planes(15);
  fast_fill(video_seg, draw_page[0], page_bytes, kDark);
  frame(0, 0, w, h, kWhite);
  box(2, 2, static_cast<int16_t>(w - 3), static_cast<int16_t>(h - 3), kGrey);
  // Clipped drawing inside an inner clip rectangle.
  clip_x1 = 4, clip_y1 = 4, clip_x2 = static_cast<int16_t>(w - 5),
  clip_y2 = static_cast<int16_t>(h - 5);
  // A fan of clipped lines from the centre past every border.
  const int16_t cx = static_cast<int16_t>(w / 2), cy = static_cast<int16_t>(h / 2);
  for (int16_t x = -40; x <= w + 40; x = static_cast<int16_t>(x + 24)) {
    line(cx, cy, x, -30, kCyan);
    line(cx, cy, x, static_cast<int16_t>(h + 30), kCyan);
  }
  // Bars and rectangle outlines, one reaching past the clip bound.
  bar(10, 10, 70, 50, kRed);
  rectangle(8, 8, 72, 52, kYellow);
  bar(static_cast<int16_t>(w - 30), 12, static_cast<int16_t>(w + 30), 40, kGreen);
  // Circles: outline, filled, unclipped filled, and one cut by the border.
  circle(40, static_cast<int16_t>(cy + 30), 25, kWhite);
  fill_circle(110, static_cast<int16_t>(cy + 30), 25, kBlue);
  fill_circle_raw(static_cast<int16_t>(w - 60), static_cast<int16_t>(cy), 30, kMagenta);
  fill_circle(cx, bottom, 40, kOrange);
  // A filled triangle with its outline.
  fill_triangle(static_cast<int16_t>(cx - 40), 20, static_cast<int16_t>(cx + 50), 60,
                static_cast<int16_t>(cx - 10), 110, kGreen, kWhite);
  // Flood fill of the inside of the circle outline.
  flood_fill(40, static_cast<int16_t>(cy + 30), kYellow, kDark);
  // Spans, lines and pixels along the bottom.
  for (int16_t i = 0; i < 8; ++i) {
    const int16_t y = static_cast<int16_t>(bottom - 60 + 3 * i);
    hline(10, y, static_cast<int16_t>(10 + 10 * i), static_cast<uint16_t>(kRed + 4 * i));
    vline(static_cast<int16_t>(100 + 3 * i), static_cast<int16_t>(bottom - 60),
          static_cast<int16_t>(bottom - 30), static_cast<uint16_t>(kBlue + 32 * i));
    line_raw(140, static_cast<int16_t>(bottom - 60), static_cast<int16_t>(140 + 6 * i),
             static_cast<int16_t>(bottom - 20), kWhite);
  }
  for (int16_t i = 0; i < 64; ++i) {
    put_pixel(static_cast<int16_t>(200 + (i * 7) % 60),
              static_cast<int16_t>(bottom - 60 + (i * 13) % 40), kYellow);
  }
  hspan(draw_page[static_cast<int16_t>(bottom - 10)], 200, 260, kCyan);
  vspan(draw_page[static_cast<int16_t>(bottom - 50)], 270, row_bytes, 40, kCyan);
  plot_pixel(draw_page[right > 0 ? 1 : 0], 1, kRed);
}

void write_ppm(const pc::Frame& f, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr) << path;
  std::fprintf(out, "P6\n%u %u\n255\n", f.width, f.lines);
  for (size_t i = 0; i < size_t{f.width} * f.lines; ++i) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(f.rgb[i] >> 16),
                                  static_cast<unsigned char>(f.rgb[i] >> 8),
                                  static_cast<unsigned char>(f.rgb[i])};
    std::fwrite(rgb, 1, 3, out);
  }
  std::fclose(out);
}

class Gallery : public GfxTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(Gallery, EveryPrimitiveReachesTheScreen) {
  const int16_t h = GetParam();
  int16_t w = 0, got_h = 0;
  set_resolution(320, h, &w, &got_h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(got_h, h);
  draw_gallery(w, got_h);
  show_page(page_table[0][0]);
  wait_retrace();
  const pc::Frame* f = rig.machine.last_frame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 320);
  EXPECT_EQ(f->lines, h) << "one scan line per row";
  const int cy = h / 2;
  EXPECT_EQ(frame_dot(*f, 0, 0), default_rgb(kWhite)) << "frame";
  EXPECT_EQ(frame_dot(*f, 2, 10), default_rgb(kGrey)) << "box";
  EXPECT_EQ(frame_dot(*f, 40, 30), default_rgb(kRed)) << "bar";
  EXPECT_EQ(frame_dot(*f, 8, 30), default_rgb(kYellow)) << "rectangle";
  EXPECT_EQ(frame_dot(*f, 315, 20), default_rgb(kGreen)) << "bar cut at the clip bound";
  EXPECT_EQ(frame_dot(*f, 316, 20), default_rgb(kDark));
  EXPECT_EQ(frame_dot(*f, 40, cy + 30), default_rgb(kYellow)) << "flood fill";
  EXPECT_EQ(frame_dot(*f, 40, cy + 5), default_rgb(kWhite)) << "circle";
  EXPECT_EQ(frame_dot(*f, 110, cy + 30), default_rgb(kBlue)) << "fill_circle";
  EXPECT_EQ(frame_dot(*f, 260, cy), default_rgb(kMagenta)) << "fill_circle_raw";
  EXPECT_EQ(frame_dot(*f, 160, h - 5), default_rgb(kOrange)) << "clipped fill_circle";
  EXPECT_EQ(frame_dot(*f, 160, h - 4), default_rgb(kDark));
  EXPECT_EQ(frame_dot(*f, 160, h - 3), default_rgb(kGrey)) << "box";
  EXPECT_EQ(frame_dot(*f, 1, 1), default_rgb(kRed)) << "plot_pixel";
  if (const char* dir = std::getenv("WXL_GALLERY_DIR")) {
    write_ppm(*f, std::string(dir) + "/gallery_320x" + std::to_string(h) + ".ppm");
  }
}

INSTANTIATE_TEST_SUITE_P(LineCounts, Gallery, ::testing::Values(350, 400, 480));

}  // namespace
}  // namespace gfx_test
