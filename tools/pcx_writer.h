// PCX writer for the picture makers: one plane of 8-bit pixels, version 5,
// run-length encoded, followed by the 0Ch marker and a 768-byte palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A 256-colour picture: `pixels` holds width x height palette indices, row
// after row from the top; `palette` holds 256 entries of red, green, blue in
// the DAC's 0-63 range.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 768> palette{};

  Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  void set_colour(int index, int red, int green, int blue);  // 0-63 each, clamped
};

// The file's bytes. Each scan line is encoded on its own, padded to an even
// byte count; palette components are widened to 8 bits ((v << 2) | (v >> 4))
// so that a reader's shift right by 2 gives them back exactly.
std::vector<uint8_t> encode_pcx(const Picture& picture);

// Writes the file through a temporary name and a rename, so that no half
// file is ever left behind. False with a reason on failure.
bool write_pcx(const std::string& path, const Picture& picture, std::string* error);

}  // namespace tools
