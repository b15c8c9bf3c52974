// The PNG encoder: chunks, filters and the zlib stream.
#include "host/png_encoder.h"

#include <array>
#include <cstdlib>

#include "host/deflate.h"

namespace host {

namespace {

constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Length, type, data, CRC over type and data.
void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(0, out.data() + start, out.size() - start));
}

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// RGB rows, each behind the filter (0-4) whose bytes, read as signed,
// add up to the least: the heuristic the PNG specification suggests.
void filter_rgb_rows(const Picture& picture, std::vector<uint8_t>& raw) {
  const size_t stride = size_t{picture.width} * 3;
  std::vector<uint8_t> above(stride, 0), row(stride), best(stride), trial(stride);
  for (size_t y = 0; y < picture.height; ++y) {
    for (size_t x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.rgb[y * picture.width + x];
      row[x * 3] = static_cast<uint8_t>(c >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(c);
    }
    uint64_t best_sum = UINT64_MAX;
    uint8_t best_filter = 0;
    for (uint8_t filter = 0; filter <= 4; ++filter) {
      uint64_t sum = 0;
      for (size_t i = 0; i < stride; ++i) {
        const int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
        int predicted = 0;
        switch (filter) {
          case 1: predicted = a; break;
          case 2: predicted = b; break;
          case 3: predicted = (a + b) / 2; break;
          case 4: predicted = paeth(a, b, c); break;
          default: break;
        }
        trial[i] = static_cast<uint8_t>(row[i] - predicted);
        sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(trial[i])));
      }
      if (sum < best_sum) {
        best_sum = sum;
        best_filter = filter;
        best.swap(trial);
      }
    }
    raw.push_back(best_filter);
    raw.insert(raw.end(), best.begin(), best.end());
    above.swap(row);
    row.resize(stride);
  }
}

}  // namespace

uint32_t crc32(uint32_t crc, const uint8_t* data, size_t size) {
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool png_file_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (picture.width == 0 || picture.height == 0 ||
      picture.rgb.size() != size_t{picture.width} * picture.height) {
    error = "no picture to write";
    return false;
  }
  IndexedPicture indexed;
  const bool use_palette = index_colours(picture, indexed);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes.assign(kSignature, kSignature + 8);

  std::vector<uint8_t> head;
  put32(head, picture.width);
  put32(head, picture.height);
  // 8 bits per sample; palette (3) or RGB (2); deflate, adaptive filters,
  // not interlaced.
  head.insert(head.end(), {8, static_cast<uint8_t>(use_palette ? 3 : 2), 0, 0, 0});
  put_chunk(bytes, "IHDR", head);

  if (use_palette) {
    std::vector<uint8_t> plte;
    for (uint32_t c : indexed.palette) {
      plte.insert(plte.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c)});
    }
    put_chunk(bytes, "PLTE", plte);
  }

  uint32_t per_x = 1, per_y = 1;
  aspect_ratio_units(picture.pixel_aspect, per_x, per_y);
  std::vector<uint8_t> phys;
  put32(phys, per_x);
  put32(phys, per_y);
  phys.push_back(0);  // unit unknown: the numbers give the aspect only
  put_chunk(bytes, "pHYs", phys);

  // Indexed rows go unfiltered (filters predict smooth colour, not
  // palette indices); RGB rows take the best filter of each row.
  std::vector<uint8_t> raw;
  if (use_palette) {
    raw.reserve((size_t{picture.width} + 1) * picture.height);
    for (size_t y = 0; y < picture.height; ++y) {
      raw.push_back(0);
      const auto row = indexed.index.begin() + static_cast<std::ptrdiff_t>(y * picture.width);
      raw.insert(raw.end(), row, row + picture.width);
    }
  } else {
    raw.reserve((size_t{picture.width} * 3 + 1) * picture.height);
    filter_rgb_rows(picture, raw);
  }
  std::vector<uint8_t> data;
  zlib_compress(raw.data(), raw.size(), data);
  put_chunk(bytes, "IDAT", data);
  put_chunk(bytes, "IEND", {});
  return true;
}

}  // namespace host
