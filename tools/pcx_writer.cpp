// PCX writer: header, run-length scan lines, palette marker and palette.
#include "tools/pcx_writer.h"

#include <cstdio>

namespace tools {

namespace {

constexpr int kHeaderBytes = 128;
constexpr int kMaxRun = 63;
constexpr uint8_t kRunFlag = 0xC0;
constexpr uint8_t kPaletteMarker = 0x0C;

void put16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// One scan line: runs of up to 63 equal bytes; a single byte below C0h
// stands for itself, anything else goes as a counted run.
void encode_line(const uint8_t* line, int count, std::vector<uint8_t>& out) {
  int i = 0;
  while (i < count) {
    const uint8_t value = line[i];
    int run = 1;
    while (i + run < count && run < kMaxRun && line[i + run] == value) ++run;
    if (run > 1 || value >= kRunFlag) out.push_back(static_cast<uint8_t>(kRunFlag | run));
    out.push_back(value);
    i += run;
  }
}

int clamp63(int v) {
  return v < 0 ? 0 : (v > 63 ? 63 : v);
}

}  // namespace

void Picture::set_colour(int index, int red, int green, int blue) {
  palette[static_cast<size_t>(3 * index)] = static_cast<uint8_t>(clamp63(red));
  palette[static_cast<size_t>(3 * index + 1)] = static_cast<uint8_t>(clamp63(green));
  palette[static_cast<size_t>(3 * index + 2)] = static_cast<uint8_t>(clamp63(blue));
}

std::vector<uint8_t> encode_pcx(const Picture& picture) {
  const int bytes_per_line = (picture.width + 1) & ~1;
  std::vector<uint8_t> out(kHeaderBytes, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version: 256-colour palette at the end
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel
  put16(out, 4, 0);
  put16(out, 6, 0);
  put16(out, 8, picture.width - 1);
  put16(out, 10, picture.height - 1);
  put16(out, 12, 72);  // resolution in dots per inch
  put16(out, 14, 72);
  out[65] = 1;  // one colour plane
  put16(out, 66, bytes_per_line);
  put16(out, 68, 1);  // palette information: colour
  put16(out, 70, picture.width);
  put16(out, 72, picture.height);

  std::vector<uint8_t> line(static_cast<size_t>(bytes_per_line), 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      line[static_cast<size_t>(x)] = picture.pixels[static_cast<size_t>(y) * picture.width + x];
    }
    encode_line(line.data(), bytes_per_line, out);
  }
  out.push_back(kPaletteMarker);
  for (const uint8_t v : picture.palette) {
    out.push_back(static_cast<uint8_t>((v << 2) | (v >> 4)));
  }
  return out;
}

bool write_pcx(const std::string& path, const Picture& picture, std::string* error) {
  const std::vector<uint8_t> bytes = encode_pcx(picture);
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot create " + temporary;
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    *error = "cannot write " + temporary;
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    *error = "cannot rename " + temporary + " to " + path;
    return false;
  }
  return true;
}

}  // namespace tools
