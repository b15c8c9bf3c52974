// The fast zlib stream (zlib_compress_fast): a greedy parse over two
// candidates a position, its symbols counted as they are found, then each
// block's codes written through a 64-bit accumulator, a match in one store.
#include <algorithm>
#include <cstring>
#include <memory>

#include "host/deflate.h"
#include "host/deflate_codes.h"

namespace host {

using namespace deflate;

namespace {

// The latest position of each four-byte hash: 2^13 of them, 32 KiB, so
// that the table stays in the first-level cache beside the data.
constexpr int kHashBits = 13;
constexpr size_t kMatchMin = 4;
// Symbols coded with one set of codes: a 320x200 picture is one block.
constexpr size_t kBlockSymbols = 32768;

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The first byte where two 64-bit words read from memory differ.
inline size_t first_difference(uint64_t diff) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    return static_cast<size_t>(__builtin_ctzll(diff) >> 3);
  } else {
    return static_cast<size_t>(__builtin_clzll(diff) >> 3);
  }
}

// How many bytes at `a` equal those at `b` (b < a), up to `most`.
inline size_t match_length(const uint8_t* a, const uint8_t* b, size_t most) {
  size_t l = 0;
  while (l + 8 <= most) {
    const uint64_t diff = load64(a + l) ^ load64(b + l);
    if (diff != 0) return l + first_difference(diff);
    l += 8;
  }
  while (l < most && a[l] == b[l]) ++l;
  return l;
}

inline uint32_t hash_of(uint32_t word) {
  return (word * 2654435761u) >> (32 - kHashBits);
}

// A symbol: its literal/length key (a byte, or 256 + a match's length)
// above bit 18, its distance code (30, a code of no bits, for a byte) above
// bit 13, and below, the distance's extra bits.
constexpr uint32_t kLengthKeys = 256 + kMaxMatch + 1;
constexpr uint32_t kNoDistance = kDistCodes;
inline uint32_t byte_symbol(uint8_t byte) {
  return uint32_t{byte} << 18 | kNoDistance << 13;
}
inline uint32_t match_symbol(size_t length, unsigned dist_code, size_t dist) {
  return static_cast<uint32_t>((256 + length) << 18 | dist_code << 13 |
                               (dist - kDistBase[dist_code]));
}

// All ones when `condition` holds, else 0.
inline size_t mask_of(bool condition) {
  return size_t{0} - size_t{condition};
}

// The distance code of `dist` 1-32768 without a branch that goes either
// way by the distance: both tables are read, the near one at dist's low
// nine bits, the far one at its steps of 128.
struct DistCodes {
  uint8_t near[512] = {};
  constexpr DistCodes() {
    for (size_t d = 1; d <= 256; ++d) near[d] = kCodes.near_dist[d - 1];
  }
};
constexpr DistCodes kDist;
inline unsigned dist_code_of(uint32_t dist) {
  const unsigned near = kDist.near[dist & 511u];
  const unsigned far = kCodes.far_dist[((dist - 1) >> 7) & 0xFFu];
  return far ^ ((near ^ far) & static_cast<unsigned>(mask_of(dist <= 256)));
}

// A block's symbols, in memory kept for the thread (never filled first).
struct SymbolBlock {
  std::unique_ptr<uint32_t[]> memory{new uint32_t[kBlockSymbols]};
  size_t count = 0;
  uint32_t* begin() const { return memory.get(); }
  uint32_t* end() const { return memory.get() + count; }
};

struct Counts {
  uint32_t lit[kLitLenCodes];
  uint32_t dist[kDistCodes];
};

// Positions in `head` are kept kBias on from the stream's origin, so that
// an empty entry (0) and every entry of an earlier stream lie beyond the
// window of every position.
constexpr uint32_t kBias = kWindow + 1;

// Symbols from `data + i` for the positions before `end` (the last may
// match beyond it), into `out`; returns where they ended. Each position
// tries two places, a row back (where kRowBack; every position has one)
// and the latest with the same four-byte hash, compared without a branch,
// so that only the choice between a byte and a match can go either way.
template <bool kRowBack>
size_t parse_span(const uint8_t* data, size_t size, size_t row, size_t i, size_t end, uint32_t base,
                  uint32_t* head, uint32_t*& out, Counts& counts) {
  const size_t searchable = size - kMatchMin + 1;
  for (; i < end;) {
    const uint8_t* here = data + i;
    const uint32_t word = load32(here);
    const uint32_t h = hash_of(word);
    const size_t dist = uint32_t(base + i) - head[h];
    head[h] = static_cast<uint32_t>(base + i);
    // (A place not in the window compares the bytes with themselves, and
    // is masked off.)
    const size_t has_back = mask_of(dist <= kWindow);
    const size_t back = i - (dist & has_back);
    // Four bytes decide; most positions of a busy picture end here.
    const bool up_matches = kRowBack && load32(here - (kRowBack ? row : 0)) == word;
    const bool back_matches = (load32(data + back) == word) & (has_back != 0);
    if (!(up_matches | back_matches)) {
      *out++ = byte_symbol(*here);
      ++counts.lit[*here];
      ++i;
      continue;
    }
    // The longer of the two.
    const size_t most = std::min(kMaxMatch, size - i);
    size_t best = 0, best_dist = 0;
    if (up_matches) {
      best = kMatchMin + match_length(here + 4, here - row + 4, most - 4);
      best_dist = row;
    }
    if (back_matches && best < most && dist != best_dist) {
      const size_t l = kMatchMin + match_length(here + 4, data + back + 4, most - 4);
      if (l > best) {
        best = l;
        best_dist = dist;
      }
    }
    best = std::min(best, most);
    const unsigned dc = dist_code_of(static_cast<uint32_t>(best_dist));
    *out++ = match_symbol(best, dc, best_dist);
    ++counts.lit[257 + length_code(best)];
    ++counts.dist[dc];
    // The match's last position, for a run that goes on.
    const size_t last = i + best - 1;
    if (last < searchable) head[hash_of(load32(data + last))] = static_cast<uint32_t>(base + last);
    i += best;
  }
  return i;
}

// One block's symbols from `data + i` on, until the block is full or the
// input ends; returns where it ended.
size_t parse_block(const uint8_t* data, size_t size, size_t row, size_t i, uint64_t origin,
                   uint32_t* head, SymbolBlock& symbols, Counts& counts) {
  // Positions as the table holds them.
  const uint32_t base = static_cast<uint32_t>(origin + kBias);
  uint32_t* out = symbols.begin();
  uint32_t* const full = out + kBlockSymbols;
  // Positions with four bytes to read (the last three are bytes), taken
  // no more at once than the block has symbols left for (a position gives
  // at most one).
  const size_t searchable = size >= kMatchMin ? size - kMatchMin + 1 : 0;
  while (i < searchable && out != full) {
    const size_t end = std::min(searchable, i + static_cast<size_t>(full - out));
    i = i < row ? parse_span<false>(data, size, row, i, std::min(end, row), base, head, out, counts)
                : parse_span<true>(data, size, row, i, end, base, head, out, counts);
  }
  // The last three bytes (or all, fewer than four), once every position
  // before them has its symbol.
  if (i + kMatchMin > size) {
    for (; i < size && out != full; ++i) {
      *out++ = byte_symbol(data[i]);
      ++counts.lit[data[i]];
    }
  }
  symbols.count = static_cast<size_t>(out - symbols.begin());
  return i;
}

// Bits least significant first into memory with room to spare: each put
// stores the whole accumulator and moves on by the bytes it filled.
class BitSink {
 public:
  // Bits from `at` on: the unfinished byte of the bits before (if any),
  // then what is put.
  void start_at(uint8_t* at) {
    at_ = start_ = at;
    if (filled_ > 0) std::memcpy(at_, &pending_, 8);
  }
  // At most 56 bits at once, none above `count`.
  void put(uint64_t bits, unsigned count) {
    pending_ |= bits << filled_;
    filled_ += count;
    if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
      std::memcpy(at_, &pending_, 8);
    } else {
      for (int k = 0; k < 8; ++k) at_[k] = static_cast<uint8_t>(pending_ >> (8 * k));
    }
    at_ += filled_ >> 3;
    pending_ >>= filled_ & ~7u;
    filled_ &= 7u;
  }
  // The whole bytes since start_at (the unfinished one stays pending).
  size_t whole_bytes() const { return static_cast<size_t>(at_ - start_); }
  // The same with the last bits padded to a byte.
  size_t finish() {
    if (filled_ > 0) put(0, 8 - filled_);
    return whole_bytes();
  }

 private:
  uint8_t* at_ = nullptr;
  uint8_t* start_ = nullptr;
  uint64_t pending_ = 0;
  unsigned filled_ = 0;
};

// The room the sink may write past its last byte.
constexpr size_t kSinkSlack = 8;

// One block in dynamic Huffman codes.
class BlockCoder {
 public:
  void code(const SymbolBlock& symbols, Counts& counts, bool last, BitSink& sink) {
    ++counts.lit[kEndOfBlock];
    use_two(counts.lit, kLitLenCodes);
    use_two(counts.dist, kDistCodes);
    const std::vector<uint8_t> lit_lengths =
        huffman_code_lengths({counts.lit, counts.lit + kLitLenCodes}, kMaxCodeBits);
    const std::vector<uint8_t> dist_lengths =
        huffman_code_lengths({counts.dist, counts.dist + kDistCodes}, kMaxCodeBits);
    uint16_t lit_codes[kLitLenCodes], dist_codes[kDistCodes];
    canonical_codes(lit_lengths.data(), kLitLenCodes, lit_codes);
    canonical_codes(dist_lengths.data(), kDistCodes, dist_codes);
    sink.put(last ? 1 : 0, 1);
    sink.put(2, 2);
    put_dynamic_header(lit_lengths.data(), dist_lengths.data(), [&sink](uint32_t bits, int count) {
      sink.put(bits, static_cast<unsigned>(count));
    });
    // Each byte's code, and each length's with its extra bits, as one
    // field; each distance code's, its extra bits added for each match.
    for (int c = 0; c < 256; ++c) {
      first_bits_[c] = lit_codes[c];
      first_count_[c] = lit_lengths[c];
    }
    for (size_t l = kMatchMin; l <= kMaxMatch; ++l) {
      const int lc = length_code(l);
      const int symbol = 257 + lc;
      first_bits_[256 + l] = lit_codes[symbol] | static_cast<uint32_t>(l - kLengthBase[lc])
                                                     << lit_lengths[symbol];
      first_count_[256 + l] = static_cast<uint8_t>(lit_lengths[symbol] + kLengthExtra[lc]);
    }
    for (int d = 0; d < kDistCodes; ++d) {
      dist_code_[d] = dist_codes[d];
      dist_length_[d] = dist_lengths[d];
      dist_count_[d] = static_cast<uint8_t>(dist_lengths[d] + kDistExtra[d]);
    }
    // A byte's distance code: no bits.
    dist_code_[kNoDistance] = dist_length_[kNoDistance] = dist_count_[kNoDistance] = 0;
    // Bytes and matches alike, so that nothing branches on which it is.
    for (const uint32_t s : symbols) {
      const uint32_t key = s >> 18, dc = (s >> 13) & 31u, extra = s & 0x1FFFu;
      const uint64_t dist_field = dist_code_[dc] | uint64_t{extra} << dist_length_[dc];
      sink.put(first_bits_[key] | dist_field << first_count_[key],
               first_count_[key] + unsigned{dist_count_[dc]});
    }
    sink.put(lit_codes[kEndOfBlock], lit_lengths[kEndOfBlock]);
  }

 private:
  uint32_t first_bits_[kLengthKeys] = {};
  uint8_t first_count_[kLengthKeys] = {};
  uint16_t dist_code_[32] = {};  // the codes 0-29, kNoDistance and one unused
  uint8_t dist_length_[32] = {};
  uint8_t dist_count_[32] = {};
};

// The most bytes a block of `symbols` can take: a header (14 bits, 19
// lengths of 3 bits, at most 316 code-length symbols of 7 bits and 7
// extra), 48 bits for a match (a 15-bit code, 5 extra bits, a 15-bit
// distance code, 13 extra bits) and the end of the block.
size_t block_bound(const SymbolBlock& symbols) {
  return 600 + symbols.count * 6;
}

}  // namespace

void zlib_compress_fast(const uint8_t* data, size_t size, size_t row, std::vector<uint8_t>& out) {
  // CMF: deflate with a 32 KiB window; FLG: the fastest level, the check bits.
  out.push_back(0x78);
  out.push_back(0x01);
  if (row > kWindow) row = 0;
  // Kept from one stream to the next of a thread: no fresh pages, and
  // nothing filled with zeros first. The hash table's positions go on from
  // the last stream's, so that its entries lie beyond every window.
  thread_local std::vector<uint32_t> head(size_t{1} << kHashBits, 0);
  thread_local uint64_t origin = 0;
  thread_local SymbolBlock symbols;
  thread_local std::unique_ptr<uint8_t[]> bits;
  thread_local size_t bits_room = 0;
  if (origin + size + kWindow + 1 > UINT32_MAX - kBias) {
    std::fill(head.begin(), head.end(), 0);
    origin = 0;
  }
  BlockCoder coder;
  BitSink sink;
  size_t i = 0;
  do {
    Counts counts{};
    i = parse_block(data, size, row == 0 ? SIZE_MAX : row, i, origin, head.data(), symbols, counts);
    // The block's bits in memory of the thread's own, then copied out; the
    // unfinished byte carries on into the next block.
    const size_t room = block_bound(symbols) + kSinkSlack;
    if (bits_room < room) {
      bits_room = std::max(room, bits_room * 2);
      bits.reset(new uint8_t[bits_room]);
    }
    sink.start_at(bits.get());
    coder.code(symbols, counts, i == size, sink);
    const size_t whole = i == size ? sink.finish() : sink.whole_bytes();
    out.insert(out.end(), bits.get(), bits.get() + whole);
  } while (i < size);
  origin += size + kWindow + 1;
  const uint32_t check = adler32(1, data, size);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(check >> shift));
}

}  // namespace host
