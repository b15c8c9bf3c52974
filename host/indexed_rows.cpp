// Palette indices for PNG rows: a row that repeats the one above is copied,
// eight pixels of one colour take one look-up, and every other pixel a
// load and a compare in a small cache of the colours seen.
#include "host/indexed_rows.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

class Indexer {
 public:
  explicit Indexer(std::vector<uint32_t>& palette) : palette_(palette) {
    palette_.clear();
    std::fill(cached_, cached_ + kLines, 0xFFFFFFFFu);  // no colour has the top byte set
  }

  // The index of colour `c` (its top byte ignored). Past 256 colours it
  // gives 0 and full() turns true.
  [[gnu::always_inline]] uint8_t index_of(uint32_t c) {
    c &= 0xFFFFFFu;
    const size_t line = (c * 0x9E3779B1u) >> (32 - kLineBits);
    if (cached_[line] != c) {
      cached_[line] = c;
      cached_index_[line] = add(c);
    }
    return cached_index_[line];
  }
  bool full() const { return full_; }

 private:
  // The table behind the cache: open addressing over 1024 slots, each the
  // colour + 1 (0: empty).
  uint8_t add(uint32_t c) {
    size_t slot = (c * 2654435761u) >> (32 - kSlotBits);
    while (keys_[slot] != 0 && keys_[slot] != c + 1) slot = (slot + 1) % kSlots;
    if (keys_[slot] == 0) {
      if (palette_.size() == 256) {
        full_ = true;
        return 0;
      }
      keys_[slot] = c + 1;
      values_[slot] = static_cast<uint8_t>(palette_.size());
      palette_.push_back(c);
    }
    return values_[slot];
  }

  static constexpr int kLineBits = 12;
  static constexpr size_t kLines = size_t{1} << kLineBits;
  static constexpr int kSlotBits = 10;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  std::vector<uint32_t>& palette_;
  bool full_ = false;
  uint32_t cached_[kLines];
  uint8_t cached_index_[kLines];
  uint32_t keys_[kSlots] = {};
  uint8_t values_[kSlots] = {};
};

inline uint64_t load64(const uint32_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// `height` rows of `width` colours, each `stride` colours after the one
// before, into `out`'s rows.
bool index_rows(const uint32_t* rgb, size_t width, size_t height, size_t stride, IndexedRows& out) {
  Indexer indexer(out.palette);
  const size_t row_bytes = width + 1;
  out.rows.resize(row_bytes * height);
  uint8_t* dst = out.rows.data();
  for (size_t y = 0; y < height; ++y, rgb += stride, dst += row_bytes) {
    dst[0] = 0;
    if (y > 0 && std::memcmp(rgb, rgb - stride, width * 4) == 0) {
      std::memcpy(dst + 1, dst + 1 - row_bytes, width);
      continue;
    }
    size_t x = 0;
    for (; x + 8 <= width; x += 8) {
      const uint64_t a = load64(rgb + x);
      uint8_t* to = dst + 1 + x;
      if (a == load64(rgb + x + 2) && a == load64(rgb + x + 4) && a == load64(rgb + x + 6) &&
          static_cast<uint32_t>(a) == static_cast<uint32_t>(a >> 32)) {
        const uint64_t eight = indexer.index_of(rgb[x]) * 0x0101010101010101u;
        std::memcpy(to, &eight, 8);
        continue;
      }
      to[0] = indexer.index_of(rgb[x]);
      to[1] = indexer.index_of(rgb[x + 1]);
      to[2] = indexer.index_of(rgb[x + 2]);
      to[3] = indexer.index_of(rgb[x + 3]);
      to[4] = indexer.index_of(rgb[x + 4]);
      to[5] = indexer.index_of(rgb[x + 5]);
      to[6] = indexer.index_of(rgb[x + 6]);
      to[7] = indexer.index_of(rgb[x + 7]);
    }
    for (; x < width; ++x) dst[1 + x] = indexer.index_of(rgb[x]);
    if (indexer.full()) return false;
  }
  return true;
}

}  // namespace

bool index_frame_rows(const pc::Frame& frame, IndexedRows& out) {
  const uint16_t repeat = frame.row_repeat == 0 ? 1 : frame.row_repeat;
  out.width = frame.width;
  out.height = static_cast<uint16_t>(frame.lines / repeat);
  out.pixel_aspect = frame.pixel_aspect > 0 ? frame.pixel_aspect : 1.0;
  return index_rows(frame.rgb, out.width, out.height, size_t{frame.width} * repeat, out);
}

bool index_picture_rows(const Picture& picture, IndexedRows& out) {
  out.width = picture.width;
  out.height = picture.height;
  out.pixel_aspect = picture.pixel_aspect;
  return index_rows(picture.rgb.data(), picture.width, picture.height, picture.width, out);
}

}  // namespace host
