// PNG output: indexed colour with the picture's palette when it has at most
// 256 colours (RGB otherwise), and a pHYs chunk with the pixel aspect.
// Screenshots and single pictures go through our own encoder
// (png_encoder.h), which the page shares; --frames-dir's frames through its
// fast variant (png_frame_bytes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/picture.h"

namespace host {

// Writes `picture` to `file` (png_file_bytes); false with `error` on failure.
bool write_png(std::FILE* file, const Picture& picture, std::string& error);

// Writes to `path` through a temporary file; with `no_overwrite` it fails
// rather than replace an existing file.
bool write_png_file(const std::string& path, const Picture& picture, std::string& error,
                    bool no_overwrite = false);

}  // namespace host
