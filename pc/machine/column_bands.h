// The row loops of a band: a few neighbouring columns of a blit made row by
// row instead of column by column (column_blit.cpp says when that gives the
// same). Neighbouring columns go to neighbouring planes and, after plane 3,
// to the next plane offset, so as the host stores the plane words (plane p
// in byte p of a word, on a little-endian host) a row of the band is a run
// of neighbouring bytes: one 8-byte load, merge and store a row, with the
// write rule applied to all its bytes at once (a rule that works lane by
// lane: no rotation, no write mode 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pc/machine/column_walks.h"

namespace pc::column_copy {

// Bands need the plane words' bytes in plane order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kBands = true;
#else
inline constexpr bool kBands = false;
#endif

inline constexpr uint32_t kBandColumns = 8;

// Row r of the band: column c reads src[c][o_r] (o_0 = 0, then as the walk
// goes) and writes byte c of the 8 at dst + r * dst_step when `bytes` has
// FFh there; the other bytes are stored back as they were.
struct Band {
  const uint8_t* src[kBandColumns];
  uint8_t* dst;
  ptrdiff_t dst_step;
  uint64_t bytes;
  // The write rule for each byte: (v & and_mask) ^ xor_mask.
  uint64_t and_mask, xor_mask;
  uint32_t columns;
};

// How the columns' sources lie: neighbouring bytes (a blit's usual source,
// one column a byte on), neighbouring bytes backwards (a mirrored source),
// or anywhere (a turned source, a zoom's).
enum class BandSource { kAlong, kBack, kApart };

inline uint64_t load_bytes(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store_bytes(uint8_t* p, uint64_t v) {
  std::memcpy(p, &v, sizeof v);
}

// The band's bytes of row offset `o`, byte c from column c (kColumns of
// them when the sources lie apart).
template <BandSource kSource, uint32_t kColumns>
[[gnu::always_inline]] inline uint64_t band_row(const Band& b, ptrdiff_t o) {
  if constexpr (kSource == BandSource::kAlong) {
    return load_bytes(b.src[0] + o) & b.bytes;
  } else if constexpr (kSource == BandSource::kBack) {
    return __builtin_bswap64(load_bytes(b.src[0] + o - 7)) & b.bytes;
  } else {
    uint64_t v = 0;
    for (uint32_t c = 0; c < kColumns; ++c) v |= uint64_t{b.src[c][o]} << (8 * c);
    return v;
  }
}

// A row's bytes as stored and the bytes they replace: FFh in each byte
// written (all the band's, or its non-zero ones when 0 is left out), and
// how many those are.
struct BandWrite {
  uint64_t value, mask;
  uint32_t writes;
};

template <bool kSkipZero>
[[gnu::always_inline]] inline BandWrite band_write(const Band& b, uint64_t v) {
  BandWrite w;
  w.value = (v & b.and_mask) ^ b.xor_mask;
  if constexpr (kSkipZero) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    // Bit 0 of each byte: the byte is not 0.
    const uint64_t set = ((((v & kLow7) + kLow7) | v) >> 7) & kOnes;
    w.mask = set * 0xFF;
    w.writes = static_cast<uint32_t>((set * kOnes) >> 56);
  } else {
    w.mask = b.bytes;
    w.writes = b.columns;
  }
  return w;
}

// Merges a row into the plane words at `d`; returns the bits it changed.
[[gnu::always_inline]] inline uint64_t band_store(uint8_t* d, const BandWrite& w) {
  const uint64_t old = load_bytes(d);
  const uint64_t diff = (old ^ w.value) & w.mask;
  store_bytes(d, old ^ diff);
  return diff;
}

// Makes the band's `count` rows; returns the number of writes and sets
// `changed` when any changed memory.
template <BandSource kSource, uint32_t kColumns, class Walk, bool kSkipZero>
[[gnu::noinline]] uint32_t band_rows(const Band& band, Walk walk, uint32_t count, bool& changed) {
  // A copy of its own: the stores below may alias what a reference reads.
  const Band b = band;
  uint8_t* d = b.dst;
  const ptrdiff_t d_step = b.dst_step;
  ptrdiff_t o = 0;
  uint64_t diff = 0;
  uint32_t writes = 0;
  if constexpr (std::is_same_v<Walk, GrowWalk>) {
    // A source row for one or more screen rows: read and ruled once.
    BandWrite w = band_write<kSkipZero>(b, band_row<kSource, kColumns>(b, o));
    for (uint32_t r = 0;;) {
      diff |= band_store(d, w);
      writes += w.writes;
      d += d_step;
      if (++r == count) break;
      const ptrdiff_t next = walk.ahead(o);
      if (next != o) {
        o = next;
        w = band_write<kSkipZero>(b, band_row<kSource, kColumns>(b, o));
      }
    }
  } else {
    for (uint32_t r = 0; r < count; ++r) {
      const BandWrite w = band_write<kSkipZero>(b, band_row<kSource, kColumns>(b, o));
      o = walk.ahead(o);
      diff |= band_store(d, w);
      writes += w.writes;
      d += d_step;
    }
  }
  changed = diff != 0;
  return writes;
}

// band_rows for the band's sources and width.
template <class Walk, bool kSkipZero>
uint32_t make_band(const Band& b, BandSource source, const Walk& walk, uint32_t count,
                   bool& changed) {
  switch (source) {
    case BandSource::kAlong:
      return band_rows<BandSource::kAlong, 0, Walk, kSkipZero>(b, walk, count, changed);
    case BandSource::kBack:
      return band_rows<BandSource::kBack, 0, Walk, kSkipZero>(b, walk, count, changed);
    case BandSource::kApart: break;
  }
  switch (b.columns) {
    case 2: return band_rows<BandSource::kApart, 2, Walk, kSkipZero>(b, walk, count, changed);
    case 3: return band_rows<BandSource::kApart, 3, Walk, kSkipZero>(b, walk, count, changed);
    case 4: return band_rows<BandSource::kApart, 4, Walk, kSkipZero>(b, walk, count, changed);
    case 5: return band_rows<BandSource::kApart, 5, Walk, kSkipZero>(b, walk, count, changed);
    case 6: return band_rows<BandSource::kApart, 6, Walk, kSkipZero>(b, walk, count, changed);
    case 7: return band_rows<BandSource::kApart, 7, Walk, kSkipZero>(b, walk, count, changed);
    default: return band_rows<BandSource::kApart, 8, Walk, kSkipZero>(b, walk, count, changed);
  }
}

}  // namespace pc::column_copy
