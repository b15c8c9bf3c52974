// Test helper: PCX files built byte by byte, written to a fresh directory
// that a machine uses as the program's current directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace wxl_test {

using Bytes = std::vector<uint8_t>;

struct PcxHeader {
  uint8_t encoding = 1;
  int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int16_t bytes_per_line = 1;
};

inline void put16(Bytes& b, size_t at, int16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

// Header of a w x h picture (xmin = ymin = 0) unless the fields are set.
inline PcxHeader header_of(int16_t w, int16_t h, int16_t bpl, uint8_t encoding = 1) {
  PcxHeader hd;
  hd.encoding = encoding;
  hd.xmax = static_cast<int16_t>(w - 1);
  hd.ymax = static_cast<int16_t>(h - 1);
  hd.bytes_per_line = bpl;
  return hd;
}

inline Bytes header_bytes(const PcxHeader& h) {
  Bytes b(128, 0);
  b[0] = 10;
  b[1] = 5;
  b[2] = h.encoding;
  b[3] = 8;
  put16(b, 4, h.xmin);
  put16(b, 6, h.ymin);
  put16(b, 8, h.xmax);
  put16(b, 10, h.ymax);
  b[65] = 1;
  put16(b, 66, h.bytes_per_line);
  return b;
}

// Palette bytes: entry k = (k, 255 - k, 4 k) before the shift by 2.
inline Bytes test_palette() {
  Bytes p(768);
  for (int k = 0; k < 256; ++k) {
    p[3 * k] = static_cast<uint8_t>(k);
    p[3 * k + 1] = static_cast<uint8_t>(255 - k);
    p[3 * k + 2] = static_cast<uint8_t>(4 * k);
  }
  return p;
}

// Header, data, the marker byte 0Ch and the palette.
inline Bytes pcx_file(const PcxHeader& h, const Bytes& data,
                      const Bytes& palette = test_palette()) {
  Bytes b = header_bytes(h);
  b.reserve(b.size() + data.size() + 1 + palette.size());
  for (const uint8_t v : data) b.push_back(v);
  b.push_back(0x0C);
  for (const uint8_t v : palette) b.push_back(v);
  return b;
}

// A temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "wxl-pcx-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, const Bytes& bytes) const {
    std::FILE* f = std::fopen((std::filesystem::path(path_) / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

 private:
  std::string path_;
};

inline pc::MachineConfig config_in(const TempDir& dir) {
  pc::MachineConfig c;
  c.dir = dir.path();
  return c;
}

}  // namespace wxl_test
