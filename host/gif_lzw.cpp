// GIF's LZW encoder: the greedy parse, with runs of one index matched at
// once and other strings found in an open-addressed table.
#include "host/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

uint32_t clamp_code_size(int min_code_size) {
  return static_cast<uint32_t>(std::clamp(min_code_size, 2, 8));
}

// The first position from `pos` below `limit` whose index is not `value`
// (`limit` if none), eight indices a step.
size_t run_end_of(const uint8_t* index, size_t pos, size_t limit, uint8_t value) {
  const uint64_t all = 0x0101010101010101ull * value;
  for (; pos + 8 <= limit; pos += 8) {
    uint64_t word;
    std::memcpy(&word, index + pos, 8);
    const uint64_t diff = word ^ all;
    if (diff != 0) {
      // The lowest differing byte is the first in memory (little-endian)
      // or the highest (big-endian).
      const int bit = kLittleEndian ? __builtin_ctzll(diff) : __builtin_clzll(diff);
      return pos + static_cast<size_t>(bit >> 3);
    }
  }
  while (pos < limit && index[pos] == value) ++pos;
  return pos;
}

// How many of the eight indices at `p` equal `value` before the first that
// does not (8: all).
inline size_t same_in_word(const uint8_t* p, uint8_t value) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  const uint64_t diff = word ^ (0x0101010101010101ull * value);
  if (diff == 0) return 8;
  return static_cast<size_t>((kLittleEndian ? __builtin_ctzll(diff) : __builtin_clzll(diff)) >> 3);
}

}  // namespace

GifLzw::GifLzw() = default;

void GifLzw::reset() {
  const uint32_t roots = 1u << min_;
  if (dense_) {
    // The roots' rows; each later code's row is cleared as it is made.
    std::memset(table_.data(), 0, sizeof(uint32_t) * (size_t{roots} << min_));
  } else {
    std::memset(slots_, 0, sizeof slots_);
  }
  for (uint32_t i = 0; i < roots; ++i) {
    hint_[i] = kFree;
    run_of_[i] = static_cast<uint16_t>(i);
    run_length_[i] = 1;
    runs_[size_t{i} * kCodes] = static_cast<uint16_t>(i);
  }
  // The clear and end codes stand for no string.
  run_of_[roots] = run_of_[roots + 1] = kNoRun;
  bits_ = min_ + 1;
  next_ = roots + 2;
}

// Makes the next code stand for the string of `prefix` followed by `index`
// (inlined: it runs once a code, in the walk's loop).
[[gnu::always_inline]] inline void GifLzw::add(uint32_t prefix, uint32_t index) {
  const uint32_t code = next_++;
  if (dense_) {
    const uint32_t shift = min_;
    table_[prefix << shift | index] |= code;
    // A string ending in `index` twice: its prefix's prefix reaches it by
    // two steps of `index` too.
    if (prefix > (1u << shift) + 1 && last_[prefix] == index) {
      table_[uint32_t{parent_[prefix]} << shift | index] |= code << 16;
    }
    // Its own row, 4 to 32 entries: cleared as 32 whatever the size, a
    // few stores of known size and no call (entries past the row belong
    // to codes not made yet, cleared again as they are made; the table
    // has 32 entries for every code).
    std::memset(&table_[code << shift], 0, sizeof(uint32_t) << kDenseBits);
    parent_[code] = static_cast<uint16_t>(prefix);
    last_[code] = static_cast<uint8_t>(index);
  } else {
    const uint32_t key = prefix << 8 | index;
    uint32_t slot = (key * 2654435761u) >> 19;  // 13 bits
    while (slots_[slot] != 0) slot = (slot + 1) & (kSlots - 1);
    slots_[slot] = key << 12 | code;
    hint_[code] = kFree;
    hint_[prefix] = index << 16 | code;
  }
  run_of_[code] = kNoRun;
  if (run_of_[prefix] == index) {
    // The prefix is the longest run of this index so far: one longer now.
    run_of_[code] = static_cast<uint16_t>(index);
    runs_[size_t{index} * kCodes + run_length_[index]] = static_cast<uint16_t>(code);
    ++run_length_[index];
  }
  // The decoder adds each entry a code later, so it widens its codes once
  // the entry past the current width is made.
  if (next_ > (1u << bits_) && bits_ < 12) ++bits_;
}

[[gnu::always_inline]] inline void GifLzw::put(uint32_t code, uint32_t bits) {
  // The whole accumulator is stored each time and the stream moves on by
  // its whole bytes: no branch (begin_output made the room).
  acc_ |= uint64_t{code} << acc_bits_;
  acc_bits_ += bits;
  uint8_t* at = stream_.data() + stream_size_;
  if constexpr (kLittleEndian) {
    std::memcpy(at, &acc_, 8);
  } else {
    for (int k = 0; k < 8; ++k) at[k] = static_cast<uint8_t>(acc_ >> (8 * k));
  }
  stream_size_ += acc_bits_ >> 3;
  acc_ >>= acc_bits_ & ~7u;
  acc_bits_ &= 7;
}

[[gnu::always_inline]] inline void GifLzw::emit(uint32_t code) {
  put(code, bits_);
  if (one_table_) codes_.push_back(static_cast<uint16_t>(code));
}

void GifLzw::begin_output(std::vector<uint8_t>& out, uint32_t min, size_t codes) {
  out_ = &out;
  out.push_back(static_cast<uint8_t>(min));
  acc_ = 0;
  acc_bits_ = 0;
  stream_size_ = 0;
  // At most 12 bits a code, and the word put() stores past the last.
  const size_t room = codes * 12 / 8 + 16;
  if (stream_.size() < room) stream_.resize(room);
}

void GifLzw::end_output() {
  if (acc_bits_ > 0) stream_[stream_size_++] = static_cast<uint8_t>(acc_);
  acc_ = 0;
  acc_bits_ = 0;
  // The stream in sub-blocks of up to 255 bytes, each after its length.
  std::vector<uint8_t>& out = *out_;
  const size_t start = out.size();
  out.resize(start + stream_size_ + (stream_size_ + 254) / 255 + 1);
  uint8_t* to = out.data() + start;
  for (size_t at = 0; at < stream_size_; at += 255) {
    const size_t n = std::min<size_t>(255, stream_size_ - at);
    *to++ = static_cast<uint8_t>(n);
    std::memcpy(to, stream_.data() + at, n);
    to += n;
  }
  *to = 0;
}

void GifLzw::encode(const uint8_t* index, size_t count, int min_code_size,
                    std::vector<uint8_t>& out) {
  if (runs_.empty()) runs_.resize(size_t{256} * kCodes);
  min_ = clamp_code_size(min_code_size);
  dense_ = min_ <= kDenseBits;
  if (dense_ && table_.empty()) table_.resize(size_t{kCodes} << kDenseBits);
  const uint32_t clear = 1u << min_, end = clear + 1;
  // Each index at most a code, a clear code each table, the first clear
  // code and the end code.
  begin_output(out, min_, count + count / (kCodes - clear - 2) + 3);
  reset();
  put(clear, bits_);
  codes_.clear();
  one_table_ = true;
  if (count > 0) {
    if (dense_) {
      walk<true>(index, count);
    } else {
      walk<false>(index, count);
    }
  }
  put(end, bits_);
  end_output();
}

template <bool kDense>
void GifLzw::walk(const uint8_t* index, size_t count) {
  const uint32_t clear = 1u << min_, shift = min_;
  const uint32_t* table = table_.data();
  uint32_t prefix = index[0];
  size_t pos = 1;
  for (;;) {
    // A string starts with `prefix`, one index. A run of it takes the
    // longest run string at once: the walk below would reach the same.
    if (pos < count && index[pos] == prefix && run_length_[prefix] > 1) {
      const size_t limit = std::min(count, pos - 1 + run_length_[prefix]);
      size_t run_end;
      if (pos + 7 <= count) {
        // Most runs here are short (pixels repeated across): their end
        // from one word, with no loop to leave at a guess.
        const size_t within = pos - 1 + same_in_word(index + pos - 1, static_cast<uint8_t>(prefix));
        run_end = std::min(within, limit);
        if (run_end == pos + 7)
          run_end = run_end_of(index, pos + 7, limit, static_cast<uint8_t>(prefix));
      } else {
        run_end = run_end_of(index, pos + 1, limit, static_cast<uint8_t>(prefix));
      }
      prefix = runs_[size_t{prefix} * kCodes + (run_end - pos)];
      pos = run_end;
    }
    uint32_t c = 0;
    if constexpr (kDense) {
      // One load a step, two indices at once where an index repeats.
      while (pos < count) {
        c = index[pos];
        const uint32_t entry = table[prefix << shift | c];
        const uint32_t twice = entry >> 16;
        if (twice != 0 && pos + 1 < count && index[pos + 1] == c) {
          prefix = twice;
          pos += 2;
          continue;
        }
        if ((entry & 0xFFFF) == 0) break;
        prefix = entry & 0xFFFF;
        ++pos;
      }
    } else {
      bool found = true;
      while (found && pos < count) {
        c = index[pos];
        const uint32_t hint = hint_[prefix];
        if ((hint >> 16) == c) {
          prefix = hint & 0xFFFF;
          ++pos;
          continue;
        }
        const uint32_t key = prefix << 8 | c;
        const uint32_t wanted = key << 12;
        uint32_t slot = (key * 2654435761u) >> 19;
        for (;;) {
          const uint32_t entry = slots_[slot];
          const uint32_t code = entry ^ wanted;
          if (code < kCodes) {
            // Code 0 here is a free slot of key 0: no string has code 0.
            found = code != 0;
            if (found) {
              hint_[prefix] = c << 16 | code;
              prefix = code;
              ++pos;
            }
            break;
          }
          if (entry == 0) {
            found = false;
            break;
          }
          slot = (slot + 1) & (kSlots - 1);
        }
      }
    }
    if (pos == count) break;
    emit(prefix);
    if (next_ < kCodes) {
      add(prefix, c);
    } else {
      put(clear, bits_);
      one_table_ = false;
      reset();
    }
    prefix = c;
    ++pos;
  }
  emit(prefix);
}

bool GifLzw::fits_one_table(int min_code_size) const {
  // Renamed, an entry is made after each code but the last, each while the
  // table has room (next code below 4096).
  const size_t first = (size_t{1} << clamp_code_size(min_code_size)) + 2;
  return one_table_ && (codes_.size() < 2 || first + codes_.size() - 2 < kCodes);
}

size_t GifLzw::renamed_size(int min_code_size) const {
  const uint32_t min = clamp_code_size(min_code_size);
  // Mirrors write_renamed's widths.
  uint32_t bits = min + 1, next = (1u << min) + 2;
  uint64_t total = bits;  // the clear code
  for (size_t i = 0; i < codes_.size(); ++i) {
    total += bits;
    if (i + 1 < codes_.size()) {
      ++next;
      if (next > (1u << bits) && bits < 12) ++bits;
    }
  }
  total += bits;  // the end code
  const size_t bytes = static_cast<size_t>((total + 7) / 8);
  // The code size byte, each sub-block's length byte, the terminator.
  return 1 + bytes + (bytes + 254) / 255 + 1;
}

void GifLzw::write_renamed(const uint8_t* rename, int min_code_size, std::vector<uint8_t>& out) {
  const uint32_t min = clamp_code_size(min_code_size);
  const uint32_t from_first = (1u << min_) + 2, clear = 1u << min, first = clear + 2;
  begin_output(out, min, codes_.size() + 2);
  uint32_t bits = min + 1, next = first;
  put(clear, bits);
  for (size_t i = 0; i < codes_.size(); ++i) {
    const uint32_t code = codes_[i];
    put(code < from_first ? rename[code] : code - from_first + first, bits);
    if (i + 1 < codes_.size()) {
      ++next;
      if (next > (1u << bits) && bits < 12) ++bits;
    }
  }
  put(clear + 1, bits);
  end_output();
}

}  // namespace host
