// The PNG encoder: chunks, filters and the zlib stream.
#include "host/png_encoder.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "host/deflate.h"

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

// Palette indices of a picture's pixels straight into PNG rows, each behind
// its filter byte (0: none); false past 256 colours. The palette in order
// of first appearance, as index_colours gives it.
bool index_rows(const Picture& picture, std::vector<uint32_t>& palette, std::vector<uint8_t>& raw) {
  palette.clear();
  const size_t w = picture.width;
  raw.resize((w + 1) * picture.height);
  // Open addressing over 1024 slots; a slot holds colour + 1 (0 = empty).
  constexpr size_t kSlots = 1024;
  uint32_t keys[kSlots] = {};
  uint8_t values[kSlots];
  // The colour's index; -1 for a 257th.
  const auto lookup = [&](uint32_t c) {
    size_t slot = (c * 2654435761u) >> 22;
    while (keys[slot] != 0 && keys[slot] != c + 1) slot = (slot + 1) % kSlots;
    if (keys[slot] == 0) {
      if (palette.size() == 256) return -1;
      keys[slot] = c + 1;
      values[slot] = static_cast<uint8_t>(palette.size());
      palette.push_back(c);
    }
    return int{values[slot]};
  };
  // In front of the table, a direct-mapped cache of the colours seen: one
  // load and a compare a pixel, and no branch that goes either way by the
  // picture (dithered pictures change colour at almost every pixel, runs
  // at every few).
  constexpr size_t kLines = 4096;
  static_assert(kLines == size_t{1} << 12, "the line is the hash's top 12 bits");
  uint32_t cached[kLines];
  uint8_t cached_index[kLines];
  std::fill(cached, cached + kLines, 0xFFFFFFFFu);  // no colour has the top byte set
  const uint32_t* in = picture.rgb.data();
  uint8_t* out = raw.data();
  for (size_t y = 0; y < picture.height; ++y, in += w, out += w + 1) {
    out[0] = 0;
    for (size_t x = 0; x < w; ++x) {
      const uint32_t c = in[x] & 0xFFFFFFu;
      const size_t line = (c * 0x9E3779B1u) >> 20;  // 12 bits: kLines
      if (cached[line] != c) {
        const int index = lookup(c);
        if (index < 0) return false;
        cached[line] = c;
        cached_index[line] = static_cast<uint8_t>(index);
      }
      out[1 + x] = cached_index[line];
    }
  }
  return true;
}

// The PNG file of `picture`, its image data made by `compress` from the
// filtered rows (each `row` bytes).
template <typename Compress>
bool png_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error, bool fast,
               Compress compress) {
  bytes.clear();
  if (picture.width == 0 || picture.height == 0 ||
      picture.rgb.size() != size_t{picture.width} * picture.height) {
    error = "no picture to write";
    return false;
  }
  std::vector<uint32_t> palette;
  // The filtered rows, kept from one picture to the next of a thread (a
  // new buffer would be filled with zeros first).
  thread_local std::vector<uint8_t> raw;
  bool use_palette = false;
  if (fast) {
    use_palette = index_rows(picture, palette, raw);
  } else {
    IndexedPicture indexed;
    use_palette = index_colours(picture, indexed);
    palette.swap(indexed.palette);
    // Indexed rows go unfiltered (filters predict smooth colour, not
    // palette indices).
    if (use_palette) {
      raw.clear();
      raw.reserve((size_t{picture.width} + 1) * picture.height);
      for (size_t y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        const auto row = indexed.index.begin() + static_cast<std::ptrdiff_t>(y * picture.width);
        raw.insert(raw.end(), row, row + picture.width);
      }
    }
  }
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
    for (uint32_t c : palette) {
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

  // RGB rows take the best filter of each row.
  if (!use_palette) {
    raw.clear();
    raw.reserve((size_t{picture.width} * 3 + 1) * picture.height);
    filter_rgb_rows(picture, raw);
  }
  // The image data compressed in place, its length and CRC put in after.
  const size_t start = bytes.size();
  put32(bytes, 0);
  bytes.insert(bytes.end(), {'I', 'D', 'A', 'T'});
  compress(raw, raw.size() / picture.height, bytes);
  const size_t length = bytes.size() - start - 8;
  for (int k = 0; k < 4; ++k)
    bytes[start + size_t(k)] = static_cast<uint8_t>(length >> (24 - 8 * k));
  put32(bytes, crc32(0, bytes.data() + start + 4, length + 4));
  put_chunk(bytes, "IEND", {});
  return true;
}

}  // namespace

bool png_file_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  return png_bytes(picture, bytes, error, false,
                   [](const std::vector<uint8_t>& raw, size_t, std::vector<uint8_t>& out) {
                     zlib_compress(raw.data(), raw.size(), out);
                   });
}

bool png_frame_bytes(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  return png_bytes(picture, bytes, error, true,
                   [](const std::vector<uint8_t>& raw, size_t row, std::vector<uint8_t>& out) {
                     zlib_compress_fast(raw.data(), raw.size(), row, out);
                   });
}

}  // namespace host
