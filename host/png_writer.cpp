// PNG files: screenshots through our own encoder (png_encoder.h), the
// frames of --frames-dir through libpng at the level they ask for.
#include "host/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "host/output_file.h"
#include "host/png_encoder.h"

namespace host {

namespace {

void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// Encodes `picture` to `bytes` through libpng.
bool encode(std::vector<uint8_t>* bytes, const Picture& picture, int level, std::string& error) {
  if (picture.width == 0 || picture.height == 0) {
    error = "no picture to write";
    return false;
  }
  IndexedPicture indexed;
  const bool use_palette = index_colours(picture, indexed);
  std::vector<png_byte> rows;
  const size_t stride = size_t{picture.width} * (use_palette ? 1 : 3);
  rows.resize(stride * picture.height);
  if (use_palette) {
    std::copy(indexed.index.begin(), indexed.index.end(), rows.begin());
  } else {
    for (size_t i = 0; i < picture.rgb.size(); ++i) {
      rows[i * 3] = static_cast<png_byte>(picture.rgb[i] >> 16);
      rows[i * 3 + 1] = static_cast<png_byte>(picture.rgb[i] >> 8);
      rows[i * 3 + 2] = static_cast<png_byte>(picture.rgb[i]);
    }
  }
  std::vector<png_bytep> row_pointers(picture.height);
  for (size_t y = 0; y < picture.height; ++y) row_pointers[y] = rows.data() + y * stride;
  std::vector<png_color> palette;
  for (uint32_t c : indexed.palette) {
    palette.push_back(
        {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  }

  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error.empty()) error = "PNG encoder failed";
    return false;
  }
  png_set_write_fn(png, bytes, append_bytes, no_flush);
  if (level >= 0) png_set_compression_level(png, level);
  png_set_IHDR(png, info, picture.width, picture.height, 8,
               use_palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (use_palette) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  uint32_t per_x = 1, per_y = 1;
  aspect_ratio_units(picture.pixel_aspect, per_x, per_y);
  png_set_pHYs(png, info, per_x, per_y, PNG_RESOLUTION_UNKNOWN);
  png_set_rows(png, info, row_pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(std::FILE* file, const Picture& picture, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!png_file_bytes(picture, bytes, error)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    error = "write failed";
    return false;
  }
  return true;
}

bool encode_png(const Picture& picture, int level, std::vector<uint8_t>& bytes,
                std::string& error) {
  bytes.clear();
  return encode(&bytes, picture, level, error);
}

bool write_png_file(const std::string& path, const Picture& picture, std::string& error,
                    bool no_overwrite) {
  OutputFile out;
  if (!out.open(path)) {
    error = out.error();
    return false;
  }
  if (!write_png(out.file(), picture, error)) {
    error = "cannot write '" + path + "': " + error;
    return false;
  }
  if (!out.commit(no_overwrite)) {
    error = out.error();
    return false;
  }
  return true;
}

}  // namespace host
