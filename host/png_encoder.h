// PNG files of our own making, with no library: indexed colour with the
// picture's palette when it has at most 256 colours (RGB otherwise), a
// pHYs chunk with the pixel aspect, the image data through our own deflate.
// The window, the headless runner and the page all write screenshots with
// it, so the same frame gives the same bytes everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/indexed_rows.h"
#include "host/picture.h"

namespace host {

// The PNG file of `picture` into `bytes`; false with `error` for a picture
// with no pixels.
bool png_file_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error);

// The same PNG made for speed (every frame of --frames-dir): the palette
// found in one pass and the image data through zlib_compress_fast. Larger
// files than png_file_bytes's, the same pixels.
bool png_frame_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error);

// The same file for a picture already indexed (index_frame_rows); false
// with `error` for rows with no pixels or not of their shape.
bool png_indexed_bytes(const IndexedRows& rows, std::vector<uint8_t>& bytes, std::string& error);

// The CRC-32 of PNG chunks (and zip, gzip), continued from `crc` (0 to start).
uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace host
