// Font grids: renders the ROM's 8x8 set and the 8x16 text-mode set as 16x16
// tables of glyphs, with the low hex digit of the code above each column and
// the high digit beside each row, and writes them as PNG files.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <vector>

#include "pc/rom/font_rom.h"

namespace {

// Draws two fonts into RGB images in memory and saves each as a PNG. For each font, render sizes
// an Image, paints the table from back to front and places labels and glyphs through draw_glyph,
// which sets scaled dots with Image::fill. write_png then passes the pixels to libpng row by row.
// main stops at the first file that cannot be written, with status 1.
struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kPaper{0, 0, 0};
constexpr Rgb kInk{255, 255, 255};
constexpr Rgb kGrid{90, 90, 110};
constexpr Rgb kLabel{255, 210, 80};
constexpr Rgb kMargin{30, 30, 40};

struct Image {
  int w, h;
  std::vector<Rgb> px;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * height, kMargin) {}
  // Does not clip: the rectangle must lie wholly inside the image.
  void fill(int x, int y, int fw, int fh, Rgb c) {
    for (int j = y; j < y + fh; ++j) {
      for (int i = x; i < x + fw; ++i) px[size_t(j) * w + i] = c;
    }
  }
};

// One glyph of `rows` rows, `dots` wide (the ninth dot of a 9-wide cell
// repeats the eighth for C0h-DFh, as the adapter's line-graphics mode does).
void draw_glyph(Image& img, const uint8_t* g, int code, int rows, int dots, int x, int y, int scale,
                Rgb ink) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < dots; ++c) {
      // For C4h, column 8 tests bit 01h again; for 41h it stays background.
      const bool line_dot = c == 8 && code >= 0xC0 && code <= 0xDF;
      const int bit = line_dot ? 7 : c;
      if (c < 8 || line_dot) {
        if (g[r] & (0x80 >> bit)) img.fill(x + c * scale, y + r * scale, scale, scale, ink);
      }
    }
  }
}

Image render(const uint8_t* font, int rows, int dots, int scale) {
  constexpr int kLabelScale = 2;
  // 24 pixels: a 16-pixel digit with 4 on either side.
  const int label = 8 * kLabelScale + 8;
  const int cw = dots * scale + 1;
  const int ch = rows * scale + 1;
  Image img(label + 16 * cw + 1, label + 16 * ch + 1);
  // The grid colour goes down first; cells painted over it leave one-pixel lines, and the extra
  // pixel closes the right and bottom edges.
  img.fill(label, label, 16 * cw + 1, 16 * ch + 1, kGrid);
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    // Labels come from the 8x8 set whichever font is being drawn, indexed by the digit's ASCII
    // code.
    const uint8_t* digit = &pc::kFont8x8[uint8_t(kHex[i]) * 8];
    draw_glyph(img, digit, 0, 8, 8, label + i * cw + (cw - 8 * kLabelScale) / 2, 4, kLabelScale,
               kLabel);
    draw_glyph(img, digit, 0, 8, 8, 4, label + i * ch + (ch - 8 * kLabelScale) / 2, kLabelScale,
               kLabel);
  }
  for (int code = 0; code < 256; ++code) {
    // With 25-pixel cells, code 41h is column 1, row 4: x = 50, y = 125.
    const int x = label + 1 + (code % 16) * cw;
    const int y = label + 1 + (code / 16) * ch;
    img.fill(x, y, cw - 1, ch - 1, kPaper);
    draw_glyph(img, &font[code * rows], code, rows, dots, x, y, scale, kInk);
  }
  return img;
}

bool write_png(const char* path, const Image& img) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in the calls below jumps back here, so all failures share this cleanup.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(img.w), png_uint_32(img.h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.h; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&img.px[size_t(y) * img.w]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a failed write may show only here.
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fontgrid FONT8x8.png FONT8x16.png\n";
    return 2;
  }
  static_assert(sizeof(Rgb) == 3, "rows are written as packed RGB");
  if (!write_png(argv[1], render(pc::kFont8x8, 8, 8, 3))) {
    std::cerr << "fontgrid: " << argv[1] << ": cannot write\n";
    return 1;
  }
  if (!write_png(argv[2], render(pc::kFont8x16, 16, 9, 2))) {
    std::cerr << "fontgrid: " << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
