// The PNG encoder: chunks, filters and the zlib stream.
#include "host/png_encoder.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "host/deflate.h"
#include "host/indexed_rows.h"

namespace host {

namespace {

// Table k gives the CRC of a byte followed by k zero bytes, so that eight
// bytes are taken at once (the same CRC as a byte at a time).
constexpr std::array<std::array<uint32_t, 256>, 8> make_crc_tables() {
  std::array<std::array<uint32_t, 256>, 8> tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (size_t k = 1; k < 8; ++k) {
    for (uint32_t n = 0; n < 256; ++n) {
      const uint32_t c = tables[k - 1][n];
      tables[k][n] = tables[0][c & 0xFFu] ^ (c >> 8);
    }
  }
  return tables;
}
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = make_crc_tables();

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
  const auto& t = kCrcTables;
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (; size >= 8; size -= 8, data += 8) {
    const uint32_t lo = c ^ (uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                             uint32_t{data[3]} << 24);
    c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
        t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
  }
  for (; size > 0; --size) c = t[0][(c ^ *data++) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

namespace {

// The chunks of a PNG file into `bytes`: its header, the palette when
// there is one, the aspect, then the image data that `compress` appends
// for the filtered rows (each `row` bytes).
template <typename Compress>
void png_chunks(uint16_t width, uint16_t height, double pixel_aspect,
                const std::vector<uint32_t>* palette, std::vector<uint8_t>& bytes,
                Compress compress) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes.assign(kSignature, kSignature + 8);

  std::vector<uint8_t> head;
  put32(head, width);
  put32(head, height);
  // 8 bits per sample; palette (3) or RGB (2); deflate, adaptive filters,
  // not interlaced.
  head.insert(head.end(), {8, static_cast<uint8_t>(palette != nullptr ? 3 : 2), 0, 0, 0});
  put_chunk(bytes, "IHDR", head);

  if (palette != nullptr) {
    std::vector<uint8_t> plte;
    for (uint32_t c : *palette) {
      plte.insert(plte.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c)});
    }
    put_chunk(bytes, "PLTE", plte);
  }

  // A run's frames share one aspect: its fraction is found once a thread.
  thread_local double known_aspect = -1;
  thread_local uint32_t per_x = 1, per_y = 1;
  if (pixel_aspect != known_aspect) {
    aspect_ratio_units(pixel_aspect, per_x, per_y);
    known_aspect = pixel_aspect;
  }
  std::vector<uint8_t> phys;
  put32(phys, per_x);
  put32(phys, per_y);
  phys.push_back(0);  // unit unknown: the numbers give the aspect only
  put_chunk(bytes, "pHYs", phys);

  // The image data compressed in place, its length and CRC put in after.
  const size_t start = bytes.size();
  put32(bytes, 0);
  bytes.insert(bytes.end(), {'I', 'D', 'A', 'T'});
  compress(bytes);
  const size_t length = bytes.size() - start - 8;
  for (int k = 0; k < 4; ++k)
    bytes[start + size_t(k)] = static_cast<uint8_t>(length >> (24 - 8 * k));
  put32(bytes, crc32(0, bytes.data() + start + 4, length + 4));
  put_chunk(bytes, "IEND", {});
}

bool has_pixels(const Picture& picture, std::string& error) {
  if (picture.width == 0 || picture.height == 0 ||
      picture.rgb.size() != size_t{picture.width} * picture.height) {
    error = "no picture to write";
    return false;
  }
  return true;
}

// The RGB file of `picture`: each row behind its best filter.
template <typename Compress>
void png_rgb_bytes(const Picture& picture, std::vector<uint8_t>& bytes, Compress compress) {
  std::vector<uint8_t> raw;
  raw.reserve((size_t{picture.width} * 3 + 1) * picture.height);
  filter_rgb_rows(picture, raw);
  png_chunks(picture.width, picture.height, picture.pixel_aspect, nullptr, bytes,
             [&](std::vector<uint8_t>& out) { compress(raw, raw.size() / picture.height, out); });
}

void compress_thorough(const std::vector<uint8_t>& raw, size_t, std::vector<uint8_t>& out) {
  zlib_compress(raw.data(), raw.size(), out);
}

void compress_fast(const std::vector<uint8_t>& raw, size_t row, std::vector<uint8_t>& out) {
  zlib_compress_fast(raw.data(), raw.size(), row, out);
}

}  // namespace

bool png_file_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (!has_pixels(picture, error)) return false;
  IndexedPicture indexed;
  if (!index_colours(picture, indexed)) {
    png_rgb_bytes(picture, bytes, compress_thorough);
    return true;
  }
  // Indexed rows go unfiltered (filters predict smooth colour, not
  // palette indices).
  std::vector<uint8_t> raw;
  raw.reserve((size_t{picture.width} + 1) * picture.height);
  for (size_t y = 0; y < picture.height; ++y) {
    raw.push_back(0);
    const auto row = indexed.index.begin() + static_cast<std::ptrdiff_t>(y * picture.width);
    raw.insert(raw.end(), row, row + picture.width);
  }
  png_chunks(picture.width, picture.height, picture.pixel_aspect, &indexed.palette, bytes,
             [&](std::vector<uint8_t>& out) { compress_thorough(raw, 0, out); });
  return true;
}

bool png_frame_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (!has_pixels(picture, error)) return false;
  // The rows, kept from one picture to the next of a thread (a new
  // buffer would be filled with zeros first).
  thread_local IndexedRows rows;
  if (!index_picture_rows(picture, rows)) {
    png_rgb_bytes(picture, bytes, compress_fast);
    return true;
  }
  return png_indexed_bytes(rows, bytes, error);
}

bool png_indexed_bytes(const IndexedRows& rows, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (rows.width == 0 || rows.height == 0 || rows.palette.empty() || rows.palette.size() > 256 ||
      rows.rows.size() != (size_t{rows.width} + 1) * rows.height) {
    error = "no picture to write";
    return false;
  }
  // Room for what a busy picture takes (half its bytes and the chunks),
  // so that the file is not copied as it grows.
  bytes.reserve(rows.rows.size() / 2 + 1024);
  png_chunks(rows.width, rows.height, rows.pixel_aspect, &rows.palette, bytes,
             [&](std::vector<uint8_t>& out) { compress_fast(rows.rows, rows.width + 1u, out); });
  return true;
}

}  // namespace host
