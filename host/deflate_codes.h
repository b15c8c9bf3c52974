// What both of our deflate streams share (deflate.cpp, deflate_fast.cpp):
// the tables of RFC 1951 and the pieces of a dynamic block's header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/deflate.h"

namespace host::deflate {

constexpr size_t kWindow = 32768;  // the largest distance deflate can code
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 258;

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
inline constexpr CodeTables kCodes;

inline int length_code(size_t length) {
  return kCodes.length[length];
}

inline int dist_code(size_t dist) {
  return dist <= 256 ? kCodes.near_dist[dist - 1] : kCodes.far_dist[(dist - 1) >> 7];
}

// Gives at least two symbols a count, so that every code is complete (a
// decoder may refuse a lone code).
void use_two(uint32_t* counts, size_t n);

// The canonical codes of `lengths` (RFC 1951 3.2.2), bit-reversed for a
// least-significant-first writer.
void canonical_codes(const uint8_t* lengths, size_t n, uint16_t* codes);

// One code-length symbol: 0-15 a length, 16 repeat the last 3-6 times,
// 17 zeros 3-10 times, 18 zeros 11-138 times; `extra` the repeat's bits.
struct LengthSymbol {
  uint8_t symbol;
  uint8_t extra;
};
std::vector<LengthSymbol> run_length_code(const std::vector<uint8_t>& lengths);

// A dynamic block's header after BFINAL and BTYPE, for literal/length
// lengths `lit` (kLitLenCodes) and distance lengths `dist` (kDistCodes):
// each field as (bits, count) for `put`.
template <typename Put>
void put_dynamic_header(const uint8_t* lit, const uint8_t* dist, Put put) {
  size_t lit_sent = kLitLenCodes;
  while (lit_sent > 257 && lit[lit_sent - 1] == 0) --lit_sent;
  size_t dist_sent = kDistCodes;
  while (dist_sent > 1 && dist[dist_sent - 1] == 0) --dist_sent;
  std::vector<uint8_t> lengths(lit, lit + lit_sent);
  lengths.insert(lengths.end(), dist, dist + dist_sent);
  const std::vector<LengthSymbol> coded = run_length_code(lengths);

  std::vector<uint32_t> cl_counts(kCodeLengthCodes, 0);
  for (const LengthSymbol& s : coded) ++cl_counts[s.symbol];
  use_two(cl_counts.data(), cl_counts.size());
  const std::vector<uint8_t> cl_lengths = huffman_code_lengths(cl_counts, kMaxCodeLengthBits);
  uint16_t cl_codes[kCodeLengthCodes];
  canonical_codes(cl_lengths.data(), kCodeLengthCodes, cl_codes);
  int cl_sent = kCodeLengthCodes;
  while (cl_sent > 4 && cl_lengths[kCodeLengthOrder[cl_sent - 1]] == 0) --cl_sent;

  put(static_cast<uint32_t>(lit_sent - 257), 5);
  put(static_cast<uint32_t>(dist_sent - 1), 5);
  put(static_cast<uint32_t>(cl_sent - 4), 4);
  for (int i = 0; i < cl_sent; ++i) put(cl_lengths[kCodeLengthOrder[i]], 3);
  static constexpr uint8_t kRepeatBits[3] = {2, 3, 7};  // symbols 16, 17, 18
  for (const LengthSymbol& s : coded) {
    put(cl_codes[s.symbol], cl_lengths[s.symbol]);
    if (s.symbol >= 16) put(s.extra, kRepeatBits[s.symbol - 16]);
  }
}

}  // namespace host::deflate
