// Deflate: LZ77 matches found through hash chains, coded block by block
// with Huffman codes built for each block's symbols.
#include "host/deflate.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace host {

namespace {

constexpr size_t kWindow = 32768;  // the largest distance deflate can code
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 128;           // earlier positions tried for a match
constexpr size_t kBlockSymbols = 32768;  // symbols coded with one set of codes

constexpr int kLitLenCodes = 286;  // 0-255 bytes, 256 end of block, 257-285 lengths
constexpr int kDistCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;

// Length codes 257-285: the shortest length of each and its extra bits.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance codes 0-29: the shortest distance of each and its extra bits.
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the code-length code's lengths.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// A byte (dist 0: `value` is the byte) or a match of `value` bytes `dist` back.
struct Symbol {
  uint16_t value;
  uint16_t dist;
};

// The length code of each match length 0-258 and the distance code of
// each distance 1-256 and of (distance - 1) >> 7 beyond: the codes whose
// ranges hold them (the largest base not above the value).
struct CodeTables {
  uint8_t length[kMaxMatch + 1] = {};
  uint8_t near_dist[256] = {};
  uint8_t far_dist[256] = {};
  constexpr CodeTables() {
    for (size_t l = kMinMatch; l <= kMaxMatch; ++l) {
      int i = 28;
      while (kLengthBase[i] > l) --i;
      length[l] = static_cast<uint8_t>(i);
    }
    for (size_t d = 1; d <= 256; ++d) near_dist[d - 1] = code_of_dist(d);
    // Past 256 every code's range starts at 128k + 1 and holds whole
    // steps of 128.
    for (size_t k = 2; k < 256; ++k) far_dist[k] = code_of_dist((k << 7) + 1);
  }
  static constexpr uint8_t code_of_dist(size_t dist) {
    int i = 29;
    while (kDistBase[i] > dist) --i;
    return static_cast<uint8_t>(i);
  }
};
constexpr CodeTables kCodes;

int length_code(size_t length) {
  return kCodes.length[length];
}

int dist_code(size_t dist) {
  return dist <= 256 ? kCodes.near_dist[dist - 1] : kCodes.far_dist[(dist - 1) >> 7];
}

// Bits go out least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;
  ~BitWriter() { drain(); }
  // At most 16 bits at once. Whole 32-bit words go to a buffer of the
  // writer's own, which goes to `out` when full (few calls, no check of
  // the vector's room for every byte).
  void put(uint32_t bits, int count) {
    pending_ |= uint64_t{bits} << filled_;
    filled_ += count;
    if (filled_ >= 32) {
      if (used_ + 4 > kBuffer) drain();
      for (int k = 0; k < 4; ++k)
        buffer_[used_ + size_t(k)] = static_cast<uint8_t>(pending_ >> (8 * k));
      used_ += 4;
      pending_ >>= 32;
      filled_ -= 32;
    }
  }
  // The last bits, padded to a byte, and everything to `out`.
  void flush() {
    for (; filled_ > 0; filled_ -= 8, pending_ >>= 8) {
      if (used_ == kBuffer) drain();
      buffer_[used_++] = static_cast<uint8_t>(pending_);
    }
    drain();
    pending_ = 0;
    filled_ = 0;
  }

 private:
  void drain() {
    out_.insert(out_.end(), buffer_, buffer_ + used_);
    used_ = 0;
  }
  static constexpr size_t kBuffer = 4096;
  std::vector<uint8_t>& out_;
  uint64_t pending_ = 0;
  int filled_ = 0;
  size_t used_ = 0;
  uint8_t buffer_[kBuffer];
};

// Gives at least two symbols a count, so that every code is complete (a
// decoder may refuse a lone code).
void use_two(std::vector<uint32_t>& counts) {
  int used = 0;
  for (uint32_t c : counts) used += c != 0 ? 1 : 0;
  for (size_t i = 0; i < counts.size() && used < 2; ++i) {
    if (counts[i] == 0) {
      counts[i] = 1;
      ++used;
    }
  }
}

// The canonical codes of `lengths` (RFC 1951 3.2.2), bit-reversed for the
// least-significant-first writer.
std::vector<uint16_t> canonical_codes(const std::vector<uint8_t>& lengths) {
  int count[kMaxCodeBits + 1] = {};
  for (uint8_t l : lengths) ++count[l];
  count[0] = 0;
  uint32_t next[kMaxCodeBits + 1] = {};
  uint32_t code = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + static_cast<uint32_t>(count[bits - 1])) << 1;
    next[bits] = code;
  }
  std::vector<uint16_t> codes(lengths.size(), 0);
  for (size_t i = 0; i < lengths.size(); ++i) {
    const int l = lengths[i];
    if (l == 0) continue;
    const uint32_t c = next[l]++;
    uint32_t reversed = 0;
    for (int b = 0; b < l; ++b) reversed |= ((c >> b) & 1u) << (l - 1 - b);
    codes[i] = static_cast<uint16_t>(reversed);
  }
  return codes;
}

// One code-length symbol: 0-15 a length, 16 repeat the last 3-6 times,
// 17 zeros 3-10 times, 18 zeros 11-138 times; `extra` the repeat's bits.
struct LengthSymbol {
  uint8_t symbol;
  uint8_t extra;
};

std::vector<LengthSymbol> run_length_code(const std::vector<uint8_t>& lengths) {
  std::vector<LengthSymbol> out;
  for (size_t i = 0; i < lengths.size();) {
    const uint8_t value = lengths[i];
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == value) ++run;
    i += run;
    if (value == 0) {
      while (run >= 11) {
        const size_t take = std::min<size_t>(run, 138);
        out.push_back({18, static_cast<uint8_t>(take - 11)});
        run -= take;
      }
      if (run >= 3) {
        out.push_back({17, static_cast<uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      out.push_back({value, 0});
      --run;
      while (run >= 3) {
        const size_t take = std::min<size_t>(run, 6);
        out.push_back({16, static_cast<uint8_t>(take - 3)});
        run -= take;
      }
    }
    for (; run > 0; --run) out.push_back({value, 0});
  }
  return out;
}

// One block in dynamic Huffman codes (BTYPE 10).
void write_block(BitWriter& w, const std::vector<Symbol>& symbols, bool last) {
  std::vector<uint32_t> lit_counts(kLitLenCodes, 0), dist_counts(kDistCodes, 0);
  for (const Symbol& s : symbols) {
    if (s.dist == 0) {
      ++lit_counts[s.value];
    } else {
      ++lit_counts[257 + length_code(s.value)];
      ++dist_counts[dist_code(s.dist)];
    }
  }
  ++lit_counts[kEndOfBlock];
  use_two(lit_counts);
  use_two(dist_counts);
  const std::vector<uint8_t> lit_lengths = huffman_code_lengths(lit_counts, kMaxCodeBits);
  const std::vector<uint8_t> dist_lengths = huffman_code_lengths(dist_counts, kMaxCodeBits);
  const std::vector<uint16_t> lit_codes = canonical_codes(lit_lengths);
  const std::vector<uint16_t> dist_codes = canonical_codes(dist_lengths);

  size_t lit_sent = kLitLenCodes;
  while (lit_sent > 257 && lit_lengths[lit_sent - 1] == 0) --lit_sent;
  size_t dist_sent = kDistCodes;
  while (dist_sent > 1 && dist_lengths[dist_sent - 1] == 0) --dist_sent;
  std::vector<uint8_t> lengths(lit_lengths.begin(), lit_lengths.begin() + lit_sent);
  lengths.insert(lengths.end(), dist_lengths.begin(), dist_lengths.begin() + dist_sent);
  const std::vector<LengthSymbol> coded = run_length_code(lengths);

  std::vector<uint32_t> cl_counts(kCodeLengthCodes, 0);
  for (const LengthSymbol& s : coded) ++cl_counts[s.symbol];
  use_two(cl_counts);
  const std::vector<uint8_t> cl_lengths = huffman_code_lengths(cl_counts, kMaxCodeLengthBits);
  const std::vector<uint16_t> cl_codes = canonical_codes(cl_lengths);
  int cl_sent = kCodeLengthCodes;
  while (cl_sent > 4 && cl_lengths[kCodeLengthOrder[cl_sent - 1]] == 0) --cl_sent;

  w.put(last ? 1 : 0, 1);
  w.put(2, 2);
  w.put(static_cast<uint32_t>(lit_sent - 257), 5);
  w.put(static_cast<uint32_t>(dist_sent - 1), 5);
  w.put(static_cast<uint32_t>(cl_sent - 4), 4);
  for (int i = 0; i < cl_sent; ++i) w.put(cl_lengths[kCodeLengthOrder[i]], 3);
  for (const LengthSymbol& s : coded) {
    w.put(cl_codes[s.symbol], cl_lengths[s.symbol]);
    if (s.symbol == 16) w.put(s.extra, 2);
    if (s.symbol == 17) w.put(s.extra, 3);
    if (s.symbol == 18) w.put(s.extra, 7);
  }
  for (const Symbol& s : symbols) {
    if (s.dist == 0) {
      w.put(lit_codes[s.value], lit_lengths[s.value]);
      continue;
    }
    const int lc = length_code(s.value);
    w.put(lit_codes[257 + lc], lit_lengths[257 + lc]);
    w.put(static_cast<uint32_t>(s.value - kLengthBase[lc]), kLengthExtra[lc]);
    const int dc = dist_code(s.dist);
    w.put(dist_codes[dc], dist_lengths[dc]);
    w.put(static_cast<uint32_t>(s.dist - kDistBase[dc]), kDistExtra[dc]);
  }
  w.put(lit_codes[kEndOfBlock], lit_lengths[kEndOfBlock]);
}

// Greedy LZ77: at each position the longest match among the last
// kMaxChain positions with the same three-byte hash, within the window.
class Matcher {
 public:
  Matcher(const uint8_t* data, size_t size)
      : data_(data), size_(size), head_(size_t{1} << kHashBits, SIZE_MAX), prev_(kWindow) {}

  // The longest match at `i` (length 0 when shorter than kMinMatch).
  std::pair<size_t, size_t> find(size_t i) const {
    size_t best = 0, best_dist = 0;
    if (i + kMinMatch > size_) return {0, 0};
    const size_t most = std::min(kMaxMatch, size_ - i);
    size_t candidate = head_[hash(i)];
    for (int tries = kMaxChain; candidate != SIZE_MAX && i - candidate <= kWindow && tries > 0;
         --tries) {
      if (data_[candidate + best] == data_[i + best]) {
        size_t l = 0;
        while (l < most && data_[candidate + l] == data_[i + l]) ++l;
        if (l > best) {
          best = l;
          best_dist = i - candidate;
          if (l == most) break;
        }
      }
      // Older than the window: its link may since have been reused.
      const size_t older = prev_[candidate % kWindow];
      if (older == SIZE_MAX || older >= candidate) break;
      candidate = older;
    }
    if (best < kMinMatch) return {0, 0};
    return {best, best_dist};
  }

  void insert(size_t i) {
    if (i + kMinMatch > size_) return;
    const uint32_t h = hash(i);
    prev_[i % kWindow] = head_[h];
    head_[h] = i;
  }

 private:
  uint32_t hash(size_t i) const {
    const uint32_t v =
        uint32_t{data_[i]} | uint32_t{data_[i + 1]} << 8 | uint32_t{data_[i + 2]} << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const uint8_t* data_;
  size_t size_;
  std::vector<size_t> head_;  // the latest position of each hash
  std::vector<size_t> prev_;  // per position in the window: the one before with its hash
};

}  // namespace

// Huffman code lengths for `counts` (0: no code), none longer than
// `limit`: where the tree is too deep the counts are halved (rounding up,
// so no used symbol drops out) until it fits. The merge order is fixed by
// (weight, node), so every platform builds the same tree.
std::vector<uint8_t> huffman_code_lengths(std::vector<uint32_t> counts, int limit) {
  const size_t n = counts.size();
  for (;;) {
    using Node = std::pair<uint64_t, size_t>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
    std::vector<size_t> parent(2 * n, SIZE_MAX);
    for (size_t i = 0; i < n; ++i) {
      if (counts[i] != 0) heap.push({counts[i], i});
    }
    size_t next = n;
    while (heap.size() > 1) {
      const Node a = heap.top();
      heap.pop();
      const Node b = heap.top();
      heap.pop();
      parent[a.second] = parent[b.second] = next;
      heap.push({a.first + b.first, next++});
    }
    std::vector<uint8_t> lengths(n, 0);
    int longest = 0;
    for (size_t i = 0; i < n; ++i) {
      if (counts[i] == 0) continue;
      int depth = 0;
      for (size_t p = i; parent[p] != SIZE_MAX; p = parent[p]) ++depth;
      longest = std::max(longest, depth);
      lengths[i] = static_cast<uint8_t>(std::min(depth, 255));
    }
    if (longest <= limit) return lengths;
    for (uint32_t& c : counts) c = (c + 1) / 2;
  }
}

uint32_t adler32(uint32_t adler, const uint8_t* data, size_t size) {
  constexpr uint32_t kBase = 65521;
  // The most bytes before the sums can overflow 32 bits.
  constexpr size_t kRun = 5552;
  // Bytes go in blocks of 32, each adding its sum to a and its sums so far
  // to b at once (exactly what a byte at a time adds; the compiler can
  // work the block's sums in parallel).
  constexpr uint32_t kBlock = 32;
  uint32_t a = adler & 0xFFFFu, b = adler >> 16;
  while (size > 0) {
    size_t run = std::min(size, kRun);
    size -= run;
    for (; run >= kBlock; run -= kBlock, data += kBlock) {
      uint32_t sum = 0, weighted = 0;
      for (uint32_t k = 0; k < kBlock; ++k) {
        sum += data[k];
        weighted += (kBlock - k) * data[k];
      }
      b += a * kBlock + weighted;
      a += sum;
    }
    for (; run > 0; --run) {
      a += *data++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

namespace {

// A block written once it holds as many symbols as one set of codes takes
// (and input is left for the next).
void write_block_when_full(BitWriter& w, std::vector<Symbol>& symbols) {
  if (symbols.size() != kBlockSymbols) return;
  write_block(w, symbols, false);
  symbols.clear();
}

// The last block, then the zlib trailer: Adler-32 of the input, high byte first.
void end_stream(BitWriter& w, const std::vector<Symbol>& symbols, const uint8_t* data, size_t size,
                std::vector<uint8_t>& out) {
  write_block(w, symbols, true);
  w.flush();
  const uint32_t check = adler32(1, data, size);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(check >> shift));
}

}  // namespace

void zlib_compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  // CMF: deflate with a 32 KiB window; FLG: default level, the check bits.
  out.push_back(0x78);
  out.push_back(0x9C);
  BitWriter w(out);
  Matcher matcher(data, size);
  std::vector<Symbol> symbols;
  symbols.reserve(kBlockSymbols);
  for (size_t i = 0; i < size;) {
    const auto [length, dist] = matcher.find(i);
    if (length == 0) {
      symbols.push_back({data[i], 0});
      matcher.insert(i);
      ++i;
    } else {
      symbols.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(dist)});
      for (size_t k = 0; k < length; ++k) matcher.insert(i + k);
      i += length;
    }
    if (i < size) write_block_when_full(w, symbols);
  }
  end_stream(w, symbols, data, size, out);
}

namespace {

// The fast stream's match finder: a table of the latest position of each
// four-byte hash, one candidate from it and one from a row back.
constexpr int kFastHashBits = 14;
constexpr size_t kFastMinMatch = 4;

inline uint32_t load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint64_t load64(const uint8_t* p) {
  return uint64_t{load32(p)} | uint64_t{load32(p + 4)} << 32;
}

inline uint32_t fast_hash(const uint8_t* p) {
  return (load32(p) * 2654435761u) >> (32 - kFastHashBits);
}

// How many bytes at `a` equal those at `b` (b < a), up to `most`.
inline size_t match_length(const uint8_t* a, const uint8_t* b, size_t most) {
  size_t l = 0;
  while (l + 8 <= most) {
    const uint64_t diff = load64(a + l) ^ load64(b + l);
    if (diff != 0) return l + static_cast<size_t>(__builtin_ctzll(diff) >> 3);
    l += 8;
  }
  while (l < most && a[l] == b[l]) ++l;
  return l;
}

}  // namespace

void zlib_compress_fast(const uint8_t* data, size_t size, size_t row, std::vector<uint8_t>& out) {
  // CMF: deflate with a 32 KiB window; FLG: the fastest level, the check bits.
  out.push_back(0x78);
  out.push_back(0x01);
  BitWriter w(out);
  // Positions + 1 (0: none yet).
  std::vector<uint32_t> head(size_t{1} << kFastHashBits, 0);
  std::vector<Symbol> symbols;
  symbols.reserve(kBlockSymbols);
  if (row > kWindow) row = 0;
  size_t i = 0;
  while (i < size) {
    size_t best = 0, best_dist = 0;
    if (i + kFastMinMatch <= size) {
      // A candidate counts only where its first four bytes match.
      const uint8_t* here = data + i;
      const uint32_t word = load32(here);
      const size_t most = std::min(kMaxMatch, size - i);
      // A row back first: in a picture's rows the likeliest match.
      if (row != 0 && i >= row && load32(here - row) == word) {
        best = kFastMinMatch + match_length(here + 4, here - row + 4, most - 4);
        best_dist = row;
      }
      const uint32_t h = (word * 2654435761u) >> (32 - kFastHashBits);
      const size_t candidate = head[h];
      head[h] = static_cast<uint32_t>(i + 1);
      if (candidate != 0 && best < most) {
        const size_t at = candidate - 1, dist = i - at;
        if (dist <= kWindow && dist != best_dist && load32(data + at) == word) {
          const size_t l = kFastMinMatch + match_length(here + 4, data + at + 4, most - 4);
          if (l > best) {
            best = l;
            best_dist = dist;
          }
        }
      }
    }
    if (best >= kFastMinMatch) {
      symbols.push_back({static_cast<uint16_t>(best), static_cast<uint16_t>(best_dist)});
      // The match's last position, for a run that goes on.
      const size_t last = i + best - 1;
      if (last + kFastMinMatch <= size)
        head[fast_hash(data + last)] = static_cast<uint32_t>(last + 1);
      i += best;
    } else {
      symbols.push_back({data[i], 0});
      ++i;
    }
    if (i < size) write_block_when_full(w, symbols);
  }
  end_stream(w, symbols, data, size, out);
}

}  // namespace host
