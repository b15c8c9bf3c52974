// The lane loops of a column copy: a column's byte writes into one plane,
// within one run and with no offset wrapping, made as stores into the
// plane's byte lane of the plane words (column_copy.cpp, column_blit.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "pc/machine/column_walks.h"

namespace pc::column_copy {

// The lane of plane p in a plane word's bytes as the host stores them.
constexpr ptrdiff_t lane_byte(uint32_t plane) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return 3 - static_cast<ptrdiff_t>(plane);
#else
  return static_cast<ptrdiff_t>(plane);
#endif
}

// The plane of a Map Mask that enables exactly one (as lane masks), or -1.
inline int32_t single_plane(uint32_t lanes) {
  if (lanes == 0) return -1;
  const int32_t plane = __builtin_ctz(lanes) >> 3;
  return lanes == 0xFFu << (8 * plane) ? plane : -1;
}

// A column's writes into one plane, all within a run and with no offset
// wrapping: the buffer byte v at src[s] stores rule[4 v] (the write rule's
// byte for that plane, latches applied) at dst[4 p], p moving on by p_step.
struct LaneColumn {
  const uint8_t* src;
  ptrdiff_t s;
  uint8_t* dst;
  ptrdiff_t p;
  ptrdiff_t p_step;
  const uint8_t* rule;
};

// The bytes after the first change, plain stride or shrinking zoom: one
// store each, two bytes a turn.
template <bool kSkipZero, class Walk>
[[gnu::always_inline]] inline uint32_t lane_rest(const LaneColumn& c, Walk& walk, ptrdiff_t& s,
                                                 ptrdiff_t& p, uint32_t left) {
  const uint8_t* const src = c.src;
  uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  uint32_t zeros = 0;
  if ((left & 1u) != 0) {
    const uint8_t v = src[s];
    s = walk.ahead(s);
    if (kSkipZero && v == 0) {
      ++zeros;
    } else {
      dst[p * 4] = rule[size_t{v} * 4];
    }
    p += p_step;
  }
  const ptrdiff_t p_end = p + p_step * static_cast<ptrdiff_t>(left & ~1u);
  while (p != p_end) {
    const uint8_t v0 = src[s];
    s = walk.ahead(s);
    const uint8_t v1 = src[s];
    s = walk.ahead(s);
    const ptrdiff_t at = p;
    p += 2 * p_step;
    if (kSkipZero && v0 == 0) {
      ++zeros;
    } else {
      dst[at * 4] = rule[size_t{v0} * 4];
    }
    if (kSkipZero && v1 == 0) {
      ++zeros;
    } else {
      dst[(at + p_step) * 4] = rule[size_t{v1} * 4];
    }
  }
  return zeros;
}

// A growing zoom's column, source row by source row: each row's byte (its
// test for 0, its stored byte) once for all the screen rows it covers. The
// rows that end within the column end when the accumulator reaches the
// limit; the last may be cut short by the column's end. Writes are compared
// until one changes memory.
template <bool kSkipZero>
[[gnu::always_inline]] inline uint32_t lane_grow(LaneColumn& c, GrowWalk& walk, uint32_t count,
                                                 bool& stored) {
  const uint8_t* const src = c.src;
  uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  const ptrdiff_t s_step = static_cast<int16_t>(walk.step);
  const int32_t part = walk.part;
  const int32_t limit = walk.limit;
  int32_t acc = walk.acc;
  ptrdiff_t s = c.s;
  ptrdiff_t p = c.p;
  uint32_t zeros = 0;
  bool changed = false;
  // Rows ending within the column, and the bytes they take.
  const int64_t rows = (acc + int64_t{part} * count) / limit;
  uint32_t in_rows = 0;
  if (rows != 0) in_rows = static_cast<uint32_t>((rows * limit - acc + part - 1) / part);
  for (int64_t r = rows; r != 0; --r) {
    const uint8_t v = src[s];
    s += s_step;
    if (kSkipZero && v == 0) {
      do {
        p += p_step;
        ++zeros;
        acc += part;
      } while (acc < limit);
    } else if (changed) {
      const uint8_t b = rule[size_t{v} * 4];
      do {
        dst[p * 4] = b;
        p += p_step;
        acc += part;
      } while (acc < limit);
    } else {
      const uint8_t b = rule[size_t{v} * 4];
      do {
        if (dst[p * 4] != b) {
          dst[p * 4] = b;
          changed = true;
        }
        p += p_step;
        acc += part;
      } while (acc < limit);
    }
    acc -= limit;
  }
  // The rest of the column within its last source row.
  const uint32_t tail = count - in_rows;
  const ptrdiff_t p_end = p + p_step * static_cast<ptrdiff_t>(tail);
  acc += part * static_cast<int32_t>(tail);
  if (tail != 0) {
    const uint8_t v = src[s];
    if (kSkipZero && v == 0) {
      zeros += tail;
      p = p_end;
    } else {
      const uint8_t b = rule[size_t{v} * 4];
      for (; p != p_end; p += p_step) {
        if (dst[p * 4] != b) {
          dst[p * 4] = b;
          changed = true;
        }
      }
    }
  }
  walk.acc = acc;
  c.s = s;
  c.p = p;
  stored = changed;
  return count - zeros;
}

// Makes `count` bytes of the column; returns the number of writes and sets
// `stored` when any changed memory. Leaves `c.s`, `c.p` and `walk` after
// the last byte. Once a write has changed memory the rest need no compare:
// the change is flagged, and the caller stamps every block the column spans.
template <class Walk, bool kSkipZero>
[[gnu::always_inline]] inline uint32_t lane_column(LaneColumn& c, Walk& walk_state, uint32_t count,
                                                   bool& stored) {
  if constexpr (std::is_same_v<Walk, GrowWalk>) {
    return lane_grow<kSkipZero>(c, walk_state, count, stored);
  }
  const uint8_t* const src = c.src;
  uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  Walk walk = walk_state;
  ptrdiff_t s = c.s;
  ptrdiff_t p = c.p;
  uint32_t zeros = 0;
  uint32_t left = count;
  bool changed = false;
  while (left != 0) {
    if constexpr (kSkipZero) {
      // A stretch of 0 bytes (a sprite's clear rows) writes nothing: only
      // the source moves on in the loop, the rest follows from its length.
      const uint32_t before = left;
      while (src[s] == 0) {
        s = walk.ahead(s);
        if (--left == 0) break;
      }
      zeros += before - left;
      p += p_step * static_cast<ptrdiff_t>(before - left);
      if (left == 0) break;
    }
    --left;
    const uint8_t v = src[s];
    s = walk.ahead(s);
    const ptrdiff_t at = p;
    p += p_step;
    const uint8_t b = rule[size_t{v} * 4];
    if (dst[at * 4] != b) {
      dst[at * 4] = b;
      changed = true;
      break;
    }
  }
  if (left != 0) zeros += lane_rest<kSkipZero>(c, walk, s, p, left);
  walk_state = walk;
  c.s = s;
  c.p = p;
  stored = changed;
  return count - zeros;
}

// Unarmed, the bytes up to the first write that would change memory (all
// `count` if none does): they change nothing. Returns their writes and sets
// `done` to their number; leaves `c.s`, `c.p` and `walk` at that write.
template <class Walk, bool kSkipZero>
[[gnu::always_inline]] inline uint32_t lane_unchanged(LaneColumn& c, Walk& walk_state,
                                                      uint32_t count, uint32_t& done) {
  const uint8_t* const src = c.src;
  const uint8_t* const dst = c.dst;
  const uint8_t* const rule = c.rule;
  const ptrdiff_t p_step = c.p_step;
  Walk walk = walk_state;
  ptrdiff_t s = c.s;
  ptrdiff_t p = c.p;
  uint32_t zeros = 0;
  uint32_t k = 0;
  for (; k < count; ++k) {
    const uint8_t v = src[s];
    if (kSkipZero && v == 0) {
      ++zeros;
    } else if (dst[p * 4] != rule[size_t{v} * 4]) {
      break;
    }
    s = walk.ahead(s);
    p += p_step;
  }
  walk_state = walk;
  c.s = s;
  c.p = p;
  done = k;
  return k - zeros;
}

// lane_column out of line, for the blit's loop of columns: its loops keep
// their registers to themselves.
template <class Walk, bool kSkipZero>
[[gnu::noinline]] uint32_t lane_column_apart(LaneColumn& c, Walk& walk, uint32_t count,
                                             bool& stored) {
  return lane_column<Walk, kSkipZero>(c, walk, count, stored);
}

}  // namespace pc::column_copy
