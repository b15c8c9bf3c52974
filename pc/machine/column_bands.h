// The row loops of a band: a few neighbouring columns of a blit made row by
// row instead of column by column (column_blit.cpp says when that gives the
// same). Neighbouring columns go to neighbouring planes and, after plane 3,
// to the next plane offset, so as the host stores the plane words (plane p
// in byte p of a word, on a little-endian host) a row of the band is a run
// of neighbouring bytes: one or two 8-byte loads, merges and stores a row, with the
// write rule applied to all its bytes at once (a rule that works lane by
// lane: no rotation, no write mode 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pc/machine/column_walks.h"

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define WXL_BAND_SHUFFLE 1
#define WXL_SSSE3 __attribute__((target("ssse3")))
#endif

namespace pc::column_copy {

// Bands need the plane words' bytes in plane order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kBands = true;
#else
inline constexpr bool kBands = false;
#endif

// At most 16 columns: two 8-byte words a row.
inline constexpr uint32_t kBandColumns = 16;

// Row r of the band: column c reads src[c][o_r] (o_0 = 0, then as the walk
// goes) and writes byte c of the 16 at dst + r * dst_step when `bytes` has
// FFh there (byte c of word c / 8); the other bytes are stored back as they
// were.
struct Band {
  const uint8_t* src[kBandColumns];
  uint8_t* dst;
  ptrdiff_t dst_step;
  uint64_t bytes[2];
  uint32_t word_columns[2];  // the band's bytes in each word
  // The write rule for each byte: (v & and_mask) ^ xor_mask.
  uint64_t and_mask, xor_mask;
  uint32_t columns;
  // Sources within 16 bytes of the first column's (kWindow): column c's
  // byte is byte window[c] of the 16 from src[0] on (80h: none).
  alignas(16) uint8_t window[16];
};

// Whether this host shuffles a window's bytes in one instruction
// (column_bands.cpp).
bool band_shuffles();

// How the columns' sources lie: neighbouring bytes (a blit's usual source,
// one column a byte on), neighbouring bytes backwards (a mirrored source),
// or anywhere (a turned source, a zoom's).
enum class BandSource { kAlong, kBack, kApart, kWindow };

// 8 rows of 8 columns at once where the columns lie apart but each
// column's rows are neighbouring bytes (a turned source: a plain stride of
// one byte, forward or back): a word a column, turned into a word a row.
// m[c] holds rows 0-7 of column c (byte k: row k); afterwards m[k] holds
// row k (byte c: column c).
[[gnu::always_inline]] inline void turn_pair(uint64_t& a, uint64_t& b, uint32_t shift,
                                             uint64_t mask) {
  const uint64_t t = ((a >> shift) ^ b) & mask;
  b ^= t;
  a ^= t << shift;
}

[[gnu::always_inline]] inline void turn_bytes(uint64_t m[8]) {
  constexpr uint64_t kHalves = 0x00000000FFFFFFFFull;
  constexpr uint64_t kPairs = 0x0000FFFF0000FFFFull;
  constexpr uint64_t kBytes = 0x00FF00FF00FF00FFull;
  turn_pair(m[0], m[4], 32, kHalves);
  turn_pair(m[1], m[5], 32, kHalves);
  turn_pair(m[2], m[6], 32, kHalves);
  turn_pair(m[3], m[7], 32, kHalves);
  turn_pair(m[0], m[2], 16, kPairs);
  turn_pair(m[1], m[3], 16, kPairs);
  turn_pair(m[4], m[6], 16, kPairs);
  turn_pair(m[5], m[7], 16, kPairs);
  turn_pair(m[0], m[1], 8, kBytes);
  turn_pair(m[2], m[3], 8, kBytes);
  turn_pair(m[4], m[5], 8, kBytes);
  turn_pair(m[6], m[7], 8, kBytes);
}

inline uint64_t load_bytes(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store_bytes(uint8_t* p, uint64_t v) {
  std::memcpy(p, &v, sizeof v);
}

// Word `kWord` of the band's bytes of row offset `o`, byte c from column
// 8 kWord + c (kColumns columns in all when the sources lie apart).
template <BandSource kSource, uint32_t kColumns, uint32_t kWord>
[[gnu::always_inline]] inline uint64_t band_row(const Band& b, ptrdiff_t o) {
  if constexpr (kSource == BandSource::kAlong) {
    return load_bytes(b.src[0] + o + 8 * kWord) & b.bytes[kWord];
  } else if constexpr (kSource == BandSource::kBack) {
    return __builtin_bswap64(load_bytes(b.src[0] + o - 7 - 8 * kWord)) & b.bytes[kWord];
  } else {
    uint64_t v = 0;
    for (uint32_t c = 8 * kWord; c < kColumns && c < 8 * kWord + 8; ++c) {
      v |= uint64_t{b.src[c][o]} << (8 * (c - 8 * kWord));
    }
    return v;
  }
}

// A word's bytes as stored and the bytes they replace: FFh in each byte
// written (all the band's, or its non-zero ones when 0 is left out), and
// how many those are.
struct BandWrite {
  uint64_t value, mask;
  uint32_t writes;
  uint64_t set;  // with 0 left out: 01h in each byte written
};

// The writes of each column of a band (a split band's, column_blit.cpp):
// the bytes written counted lane by lane, a byte a lane, carried into the
// columns' counts before a lane can overflow.
struct LaneCounts {
  uint32_t columns[kBandColumns] = {};
  uint64_t sums[2] = {0, 0};
  uint32_t rows = 0;
  [[gnu::always_inline]] void add(uint64_t set0, uint64_t set1) {
    sums[0] += set0;
    sums[1] += set1;
    if (++rows == 255) carry();
  }
  void carry() {
    for (uint32_t c = 0; c < 8; ++c) {
      columns[c] += static_cast<uint32_t>((sums[0] >> (8 * c)) & 0xFFu);
      columns[8 + c] += static_cast<uint32_t>((sums[1] >> (8 * c)) & 0xFFu);
    }
    sums[0] = sums[1] = 0;
    rows = 0;
  }
};

template <bool kSkipZero>
[[gnu::always_inline]] inline BandWrite band_write(const Band& b, uint64_t v, uint64_t bytes,
                                                   uint32_t columns) {
  BandWrite w;
  w.value = (v & b.and_mask) ^ b.xor_mask;
  if constexpr (kSkipZero) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    // Bit 0 of each byte: the byte is not 0.
    const uint64_t set = ((((v & kLow7) + kLow7) | v) >> 7) & kOnes;
    w.mask = set * 0xFF;
    w.writes = static_cast<uint32_t>((set * kOnes) >> 56);
    w.set = set;
  } else {
    w.mask = bytes;
    w.writes = columns;
    w.set = 0;
  }
  return w;
}

// Merges a word into the plane words at `d`; returns the bits it changed.
[[gnu::always_inline]] inline uint64_t band_store(uint8_t* d, const BandWrite& w) {
  const uint64_t old = load_bytes(d);
  const uint64_t diff = (old ^ w.value) & w.mask;
  store_bytes(d, old ^ diff);
  return diff;
}

// A row's words, ruled.
template <BandSource kSource, uint32_t kColumns, uint32_t kWords, bool kSkipZero>
struct BandRow {
  BandWrite w[kWords];
  [[gnu::always_inline]] void read(const Band& b, ptrdiff_t o) {
    w[0] = band_write<kSkipZero>(b, band_row<kSource, kColumns, 0>(b, o), b.bytes[0],
                                 b.word_columns[0]);
    if constexpr (kWords == 2) {
      w[1] = band_write<kSkipZero>(b, band_row<kSource, kColumns, 1>(b, o), b.bytes[1],
                                   b.word_columns[1]);
    }
  }
  [[gnu::always_inline]] uint64_t store(uint8_t* d, uint32_t& writes, LaneCounts* lanes) const {
    uint64_t diff = band_store(d, w[0]);
    writes += w[0].writes;
    if constexpr (kWords == 2) {
      diff |= band_store(d + 8, w[1]);
      writes += w[1].writes;
    }
    if (kSkipZero && lanes != nullptr) lanes->add(w[0].set, kWords == 2 ? w[kWords - 1].set : 0);
    return diff;
  }
};

// Makes the band's `count` rows; returns the number of writes and sets
// `changed` when any changed memory.
template <BandSource kSource, uint32_t kColumns, uint32_t kWords, class Walk, bool kSkipZero>
[[gnu::noinline]] uint32_t band_rows(const Band& band, Walk walk, uint32_t count, bool& changed,
                                     LaneCounts* lanes) {
  // A copy of its own: the stores below may alias what a reference reads.
  const Band b = band;
  uint8_t* d = b.dst;
  const ptrdiff_t d_step = b.dst_step;
  ptrdiff_t o = 0;
  uint64_t diff = 0;
  uint32_t writes = 0;
  BandRow<kSource, kColumns, kWords, kSkipZero> row;
  uint32_t r = 0;
  if constexpr (std::is_same_v<Walk, StrideWalk> && kSource == BandSource::kApart) {
    // A source turned: rows eight at a time while eight are left.
    const bool forward = walk.step == 1;
    if (forward || walk.step == 0xFFFF) {
      for (; r + 8 <= count; r += 8) {
        uint64_t rows[kWords][8];
        for (uint32_t w = 0; w < kWords; ++w) {
          uint64_t* const m = rows[w];
          for (uint32_t c = 0; c < 8; ++c) {
            const uint32_t column = 8 * w + c;
            m[c] = column >= kColumns ? 0
                   : forward          ? load_bytes(b.src[column] + o)
                                      : __builtin_bswap64(load_bytes(b.src[column] + o - 7));
          }
          turn_bytes(m);
        }
        for (uint32_t k = 0; k < 8; ++k) {
          uint64_t set[2] = {0, 0};
          for (uint32_t w = 0; w < kWords; ++w) {
            const BandWrite bw =
                band_write<kSkipZero>(b, rows[w][k] & b.bytes[w], b.bytes[w], b.word_columns[w]);
            diff |= band_store(d + 8 * w, bw);
            writes += bw.writes;
            set[w] = bw.set;
          }
          if (kSkipZero && lanes != nullptr) lanes->add(set[0], set[1]);
          d += d_step;
        }
        o += forward ? 8 : -8;
      }
    }
  }
  if constexpr (std::is_same_v<Walk, GrowWalk>) {
    // A source row for one or more screen rows: read and ruled once.
    row.read(b, o);
    for (;;) {
      diff |= row.store(d, writes, lanes);
      d += d_step;
      if (++r == count) break;
      const ptrdiff_t next = walk.ahead(o);
      if (next != o) {
        o = next;
        row.read(b, o);
      }
    }
  } else {
    for (; r < count; ++r) {
      row.read(b, o);
      o = walk.ahead(o);
      diff |= row.store(d, writes, lanes);
      d += d_step;
    }
  }
  changed = diff != 0;
  return writes;
}

#ifdef WXL_BAND_SHUFFLE
// band_rows for sources within a window of 16 bytes (a zoom's): one load
// and one byte shuffle a source row.
template <class Walk, bool kSkipZero>
[[gnu::noinline]] WXL_SSSE3 uint32_t band_window_rows(const Band& band, Walk walk, uint32_t count,
                                                      bool& changed, LaneCounts* lanes) {
  const Band b = band;
  const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(b.window));
  uint8_t* d = b.dst;
  const ptrdiff_t d_step = b.dst_step;
  ptrdiff_t o = 0;
  uint64_t diff = 0;
  uint32_t writes = 0;
  BandWrite w[2];
  const auto read = [&](ptrdiff_t at) WXL_SSSE3 {
    const __m128i bytes =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b.src[0] + at)), order);
    w[0] = band_write<kSkipZero>(b, static_cast<uint64_t>(_mm_cvtsi128_si64(bytes)), b.bytes[0],
                                 b.word_columns[0]);
    w[1] = band_write<kSkipZero>(
        b, static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes))), b.bytes[1],
        b.word_columns[1]);
  };
  const auto store = [&] {
    diff |= band_store(d, w[0]) | band_store(d + 8, w[1]);
    writes += w[0].writes + w[1].writes;
    if (kSkipZero && lanes != nullptr) lanes->add(w[0].set, w[1].set);
    d += d_step;
  };
  read(o);
  for (uint32_t r = 0;;) {
    store();
    if (++r == count) break;
    const ptrdiff_t next = walk.ahead(o);
    if (next != o) {
      o = next;
      read(o);
    }
  }
  changed = diff != 0;
  return writes;
}
#endif

// band_rows for the band's sources and width: any width up to 16 for
// sources along or back, 3 to 8 or 16 for sources apart.
template <class Walk, bool kSkipZero>
uint32_t make_band(const Band& b, BandSource source, const Walk& walk, uint32_t count,
                   bool& changed, LaneCounts* lanes = nullptr) {
  const bool two = b.columns > 8;
  switch (source) {
    case BandSource::kAlong:
      return two ? band_rows<BandSource::kAlong, 0, 2, Walk, kSkipZero>(b, walk, count, changed,
                                                                        lanes)
                 : band_rows<BandSource::kAlong, 0, 1, Walk, kSkipZero>(b, walk, count, changed,
                                                                        lanes);
    case BandSource::kBack:
      return two ? band_rows<BandSource::kBack, 0, 2, Walk, kSkipZero>(b, walk, count, changed,
                                                                       lanes)
                 : band_rows<BandSource::kBack, 0, 1, Walk, kSkipZero>(b, walk, count, changed,
                                                                       lanes);
    case BandSource::kWindow:
#ifdef WXL_BAND_SHUFFLE
      if (band_shuffles()) {
        return band_window_rows<Walk, kSkipZero>(b, walk, count, changed, lanes);
      }
#endif
      break;
    case BandSource::kApart: break;
  }
  constexpr BandSource kApart = BandSource::kApart;
  switch (b.columns) {
    case 3: return band_rows<kApart, 3, 1, Walk, kSkipZero>(b, walk, count, changed, lanes);
    case 4: return band_rows<kApart, 4, 1, Walk, kSkipZero>(b, walk, count, changed, lanes);
    case 5: return band_rows<kApart, 5, 1, Walk, kSkipZero>(b, walk, count, changed, lanes);
    case 6: return band_rows<kApart, 6, 1, Walk, kSkipZero>(b, walk, count, changed, lanes);
    case 7: return band_rows<kApart, 7, 1, Walk, kSkipZero>(b, walk, count, changed, lanes);
    case 8: return band_rows<kApart, 8, 1, Walk, kSkipZero>(b, walk, count, changed, lanes);
    default: return band_rows<kApart, 16, 2, Walk, kSkipZero>(b, walk, count, changed, lanes);
  }
}

}  // namespace pc::column_copy
