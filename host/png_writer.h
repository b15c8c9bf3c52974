// PNG output: indexed colour with the picture's palette when it has at most
// 256 colours (RGB otherwise), and a pHYs chunk with the pixel aspect.
// Screenshots and single pictures go through our own encoder
// (png_encoder.h), which the page shares; --frames-dir's frames through
// libpng at the zlib level it chooses for speed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/picture.h"

namespace host {

// Writes `picture` to `file` (png_file_bytes); false with `error` on failure.
bool write_png(std::FILE* file, const Picture& picture, std::string& error);

// Encodes `picture` into `bytes` through libpng at zlib level `level` (0-9,
// or -1 for the library's default); false with `error` on failure. The same picture and
// level give the same bytes.
bool encode_png(const Picture& picture, int level, std::vector<uint8_t>& bytes, std::string& error);

// Writes to `path` through a temporary file; with `no_overwrite` it fails
// rather than replace an existing file.
bool write_png_file(const std::string& path, const Picture& picture, std::string& error,
                    bool no_overwrite = false);

}  // namespace host
