// Deflate: LZ77 matches found through hash chains, coded block by block
// with Huffman codes built for each block's symbols.
#include "host/deflate.h"

#include <algorithm>
#include <utility>

#include "host/deflate_codes.h"

namespace host {

using namespace deflate;

namespace {

constexpr int kHashBits = 15;
constexpr int kMaxChain = 128;           // earlier positions tried for a match
constexpr size_t kBlockSymbols = 32768;  // symbols coded with one set of codes

// A byte (dist 0: `value` is the byte) or a match of `value` bytes `dist` back.
struct Symbol {
  uint16_t value;
  uint16_t dist;
};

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
  use_two(lit_counts.data(), lit_counts.size());
  use_two(dist_counts.data(), dist_counts.size());
  const std::vector<uint8_t> lit_lengths = huffman_code_lengths(lit_counts, kMaxCodeBits);
  const std::vector<uint8_t> dist_lengths = huffman_code_lengths(dist_counts, kMaxCodeBits);
  uint16_t lit_codes[kLitLenCodes], dist_codes[kDistCodes];
  canonical_codes(lit_lengths.data(), kLitLenCodes, lit_codes);
  canonical_codes(dist_lengths.data(), kDistCodes, dist_codes);

  w.put(last ? 1 : 0, 1);
  w.put(2, 2);
  put_dynamic_header(lit_lengths.data(), dist_lengths.data(),
                     [&w](uint32_t bits, int count) { w.put(bits, count); });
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
// so no used symbol drops out) until it fits. The two lightest nodes merge
// first, ties going to the smaller node number (symbols before merged
// nodes, these in the order they were made), so every platform builds the
// same tree. Merged nodes come in order of weight, so two queues serve:
// the symbols sorted, and the merged nodes as they are made.
std::vector<uint8_t> huffman_code_lengths(std::vector<uint32_t> counts, int limit) {
  const size_t n = counts.size();
  std::vector<uint8_t> lengths(n, 0);
  std::vector<size_t> leaves;
  std::vector<uint64_t> weight(2 * n);
  std::vector<size_t> parent(2 * n);
  std::vector<int> depth(2 * n);
  for (;;) {
    leaves.clear();
    for (size_t i = 0; i < n; ++i) {
      if (counts[i] != 0) leaves.push_back(i);
    }
    std::sort(leaves.begin(), leaves.end(), [&counts](size_t a, size_t b) {
      return counts[a] != counts[b] ? counts[a] < counts[b] : a < b;
    });
    for (size_t i : leaves) weight[i] = counts[i];
    size_t next_leaf = 0, next_merged = n, made = n;
    // The lighter front of the two queues.
    const auto take = [&]() {
      const bool leaf_first =
          next_leaf < leaves.size() &&
          (next_merged == made || weight[leaves[next_leaf]] <= weight[next_merged]);
      return leaf_first ? leaves[next_leaf++] : next_merged++;
    };
    for (size_t merges = leaves.empty() ? 0 : leaves.size() - 1; merges > 0; --merges) {
      const size_t a = take(), b = take();
      weight[made] = weight[a] + weight[b];
      parent[a] = parent[b] = made;
      ++made;
    }
    // Depths from the root (the last node made) down.
    int longest = 0;
    if (made > n) {
      depth[made - 1] = 0;
      for (size_t k = made - 1; k-- > n;) depth[k] = depth[parent[k]] + 1;
      for (size_t i : leaves) {
        depth[i] = depth[parent[i]] + 1;
        longest = std::max(longest, depth[i]);
      }
    }
    for (size_t i = 0; i < n; ++i) lengths[i] = 0;
    for (size_t i : leaves)
      lengths[i] = static_cast<uint8_t>(made > n ? std::min(depth[i], 255) : 0);
    if (longest <= limit) return lengths;
    for (uint32_t& c : counts) c = (c + 1) / 2;
  }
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

namespace deflate {

void use_two(uint32_t* counts, size_t n) {
  int used = 0;
  for (size_t i = 0; i < n; ++i) used += counts[i] != 0 ? 1 : 0;
  for (size_t i = 0; i < n && used < 2; ++i) {
    if (counts[i] == 0) {
      counts[i] = 1;
      ++used;
    }
  }
}

void canonical_codes(const uint8_t* lengths, size_t n, uint16_t* codes) {
  int count[kMaxCodeBits + 1] = {};
  for (size_t i = 0; i < n; ++i) ++count[lengths[i]];
  count[0] = 0;
  uint32_t next[kMaxCodeBits + 1] = {};
  uint32_t code = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + static_cast<uint32_t>(count[bits - 1])) << 1;
    next[bits] = code;
  }
  for (size_t i = 0; i < n; ++i) {
    const int l = lengths[i];
    codes[i] = 0;
    if (l == 0) continue;
    const uint32_t c = next[l]++;
    uint32_t reversed = 0;
    for (int b = 0; b < l; ++b) reversed |= ((c >> b) & 1u) << (l - 1 - b);
    codes[i] = static_cast<uint16_t>(reversed);
  }
}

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

}  // namespace deflate

}  // namespace host
