// libpng and giflib decoding for the tests.
#include "decode.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace host_test {

// Reads a PNG or GIF file back into 0xRRGGBB pixels, together with the properties of the file that
// a test may compare. PNG rows pass through libpng's conversions and are then packed, while GIF
// frames are painted one over another on a single canvas that is copied out after each. In both,
// `ok` turns true only at the end, so a failure may leave other fields already filled.
DecodedPng decode_png(const std::string& path) {
  DecodedPng d;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return d;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error in the calls below by jumping back here, where the file and its
  // structures are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    d.ok = false;
    return d;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Taken before the conversions are set up, so a palette file still reports its palette type
  // although its pixels arrive as RGB.
  d.color_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) != 0) d.palette_size = count;
  png_uint_32 px = 0, py = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &px, &py, &unit) != 0) {
    d.per_unit_x = px;
    d.per_unit_y = py;
  }
  // Palette and 8-bit RGB files now both give three bytes a pixel, the row size the buffer counts
  // on.
  png_set_palette_to_rgb(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  std::vector<png_byte> rows(size_t{w} * h * 3);
  std::vector<png_bytep> pointers(h);
  for (png_uint_32 y = 0; y < h; ++y) pointers[y] = rows.data() + size_t{y} * w * 3;
  png_read_image(png, pointers.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  d.picture.width = static_cast<uint16_t>(w);
  d.picture.height = static_cast<uint16_t>(h);
  d.picture.rgb.resize(size_t{w} * h);
  for (size_t i = 0; i < d.picture.rgb.size(); ++i) {
    d.picture.rgb[i] =
        uint32_t{rows[i * 3]} << 16 | uint32_t{rows[i * 3 + 1]} << 8 | rows[i * 3 + 2];
  }
  d.ok = true;
  return d;
}

DecodedGif decode_gif(const std::string& path) {
  DecodedGif d;
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (gif == nullptr) return d;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &err);
    return d;
  }
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  host::Picture canvas;
  canvas.width = static_cast<uint16_t>(d.width);
  canvas.height = static_cast<uint16_t>(d.height);
  canvas.rgb.assign(size_t(d.width) * d.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    GraphicsControlBlock gcb{};
    // giflib first sets its defaults, so a frame without this extension gets NO_TRANSPARENT_COLOR
    // (-1), which no pixel index equals; the zeroes alone would make index 0 transparent.
    DGifSavedExtensionToGCB(gif, i, &gcb);
    // Touching the edge is allowed: on a 320-wide screen, left 300 with width 20 passes and width
    // 21 fails.
    if (desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0 ||
        desc.Left + desc.Width > d.width || desc.Top + desc.Height > d.height) {
      DGifCloseFile(gif, &err);
      return d;  // a frame outside the screen
    }
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        // Tested before the table lookup, so the transparent index may lie past the table's end.
        if (index == gcb.TransparentColor) continue;  // the previous frame shows through
        if (map == nullptr || index >= map->ColorCount) {
          DGifCloseFile(gif, &err);
          return d;  // an index past its colour table
        }
        const GifColorType c = map->Colors[index];
        canvas.rgb[size_t(desc.Top + y) * d.width + size_t(desc.Left + x)] =
            uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      }
    }
    d.frames.push_back({canvas, gcb.DelayTime, desc.ColorMap != nullptr, desc.Left, desc.Top,
                        desc.Width, desc.Height, gcb.TransparentColor != NO_TRANSPARENT_COLOR});
  }
  DGifCloseFile(gif, &err);
  d.ok = true;
  return d;
}

}  // namespace host_test
