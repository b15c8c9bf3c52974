// Display memory: four 64 KiB planes interleaved (one 32-bit word per plane
// offset, byte p = plane p), the four latches, and the write and read paths
// of the graphics controller. Defined in memory.cpp (decode); the access
// paths are inline, they are the hot path of every drawing routine.
//
// CPU address A (window offset) to plane offset:
//   chain-4:  plane A AND 3, plane offset A with bits 0-1 cleared, so the
//             doubleword scan of mode 13h reads four pixels at one offset;
//   odd/even: even A to planes 0/2, odd A to planes 1/3, plane offset A with
//             bit 0 cleared, as the word-mode scan of text mode reads them;
//   else:     every plane the Map Mask enables, plane offset A.
// Offsets wrap at 64 KiB (a 128K window sees the planes twice).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "pc/machine/access.h"
#include "pc/vga/field.h"
#include "pc/vga/graphics.h"
#include "pc/vga/sequencer.h"

namespace pc::vga {

inline constexpr uint32_t kPlaneBytes = 0x10000;

// The four planes, one word per offset. A copy copies the words, so that a
// machine's saved state holds planes of its own.
class PlaneWords {
 public:
  PlaneWords() : words_(new uint32_t[kPlaneBytes]()) {}
  PlaneWords(const PlaneWords& other) : PlaneWords() { *this = other; }
  PlaneWords& operator=(const PlaneWords& other) {
    if (this != &other) std::memcpy(words_.get(), other.words_.get(), kPlaneBytes * 4);
    return *this;
  }
  uint32_t* get() const { return words_.get(); }
  uint32_t& operator[](uint32_t i) const { return words_[i]; }

 private:
  std::unique_ptr<uint32_t[]> words_;
};

// What a CPU write stores in the four planes before the Map Mask, with the
// latches at `latch`: every write mode, logical function, rotation,
// Set/Reset and Bit Mask has the form
//   (data[v] & (a ^ (b & latch))) ^ (c ^ (d & latch))
// where data[v] is the rotated CPU byte in every lane (write mode 2: the
// byte's colour bits as lane masks) and a-d are lane masks decoded from the
// registers (VideoMemory::decode_rule says how each case reduces to it).
struct WriteRule {
  const uint32_t* data;  // 256 entries
  uint32_t a, b, c, d;
  uint32_t bytes(uint8_t v, uint32_t latch) const {
    return (data[v] & (a ^ (b & latch))) ^ (c ^ (d & latch));
  }
};

class VideoMemory {
 public:
  // Rebuilds the access paths from the registers: the one place they change.
  // A Map Mask write changes only the plane lanes, which live in the CPU
  // side (CpuSide::write_map_mask); publish_access comes first.
  void decode(const Sequencer& seq, const GraphicsController& gc);
  // The part of decode that the write rule's own registers (Set/Reset,
  // Enable Set/Reset, Data Rotate, Bit Mask) reach; the Read Map Select
  // reaches only the CPU side's read shift (CpuSide::write_read_map).
  void decode_write(const GraphicsController& gc);
  void clear();

  // Computes the word that a CPU write of `value` at `addr` leaves at
  // `*slot`. Returns false when the write changes nothing.
  bool prepare_write(uint32_t addr, uint8_t value, uint32_t*& slot, uint32_t& word) {
    uint32_t off = addr & 0xFFFFu;
    uint32_t lanes = map_lanes();
    if (chain4_) {
      lanes &= kLane[1u << (addr & 3u)];
      off &= ~3u;
    } else if (odd_even_write_) {
      lanes &= (addr & 1u) ? 0xFF00FF00u : 0x00FF00FFu;
      off &= ~1u;
    }
    uint32_t* p = &planes_[off];
    const uint32_t old = *p;
    const uint32_t result = fast_write_ ? spread(value) : rule().bytes(value, latch_);
    const uint32_t w = (old & ~lanes) | (result & lanes);
    if (w == old) return false;
    slot = p;
    word = w;
    return true;
  }

  // Unchained write mode 0 with nothing but the Map Mask: one masked store
  // (CpuSide::plain_word).
  bool plain_write() const { return plain_write_; }

  // Runs of string instructions (memory_runs.cpp). Offsets are window
  // offsets; plane offsets wrap at 64 KiB as single accesses do.
  //
  // Unchained word stores (plain_write()): `words` words of `value`, low
  // byte first, upward from `addr`. store_run stores them and returns whether
  // any plane byte changed; first_store_change gives the index of the first
  // word whose store changes memory (`words` if none).
  bool store_run(uint32_t addr, uint32_t words, uint16_t value);
  uint32_t first_store_change(uint32_t addr, uint32_t words, uint16_t value) const;
  // Write mode 1 with unchained reads and writes: byte copies from `src` to
  // `dst` upward, each a read (latches loaded) then a write of the latches.
  bool latch_copy() const { return latch_copy_; }
  // copy_run makes `bytes` copies and returns whether any changed memory;
  // first_copy_change makes the copies up to the first that would change
  // memory (its reads load the latches) and returns their number.
  bool copy_run(uint32_t src, uint32_t dst, uint32_t bytes);
  uint32_t first_copy_change(uint32_t src, uint32_t dst, uint32_t bytes);

  // The write path as one formula, for given latches (WriteRule); the
  // current latches are latch().
  WriteRule rule() const { return {data_, rule_a_, rule_b_, rule_c_, rule_d_}; }
  // rule().bytes(v, latch()) for every CPU byte v: a table kept until the
  // rule, or the latches where the rule reads them, change.
  const uint32_t* write_bytes() {
    if (bytes_stale_ || (bytes_latch_ != latch_ && (rule_b_ | rule_d_) != 0)) rebuild_bytes();
    return bytes_;
  }
  // Unchained writes: no chain-4, no odd/even; the plane offset is the
  // address and the Map Mask alone picks the planes.
  bool unchained_write() const { return !chain4_ && !odd_even_write_; }
  uint32_t map_lanes() const { return side_->map_lanes_; }

  uint8_t read(uint32_t addr) {
    uint32_t off = addr & 0xFFFFu;
    uint32_t plane = side_->read_shift_ >> 3;
    if (chain4_) {
      plane = addr & 3u;
      off &= ~3u;
    } else if (odd_even_read_) {
      plane = (plane & 2u) | (addr & 1u);
      off &= ~1u;
    }
    latch_ = planes_[off];
    if (!compare_read_) return static_cast<uint8_t>(latch_ >> (8u * plane));
    // Read mode 1: 1 where every plane that takes part matches its colour.
    uint32_t diff = (latch_ ^ compare_) & dont_care_;
    diff |= diff >> 16;
    diff |= diff >> 8;
    return static_cast<uint8_t>(~diff);
  }

  // Keeps `side`'s copies of the access paths (access.h) from now on.
  void publish_access(CpuSide& side) {
    side_ = &side;
    side.planes_ = planes_.get();
    side.latch_ = &latch_;
    update_access();
  }

  // Inspection and scan-out.
  const uint32_t* planes() const { return planes_.get(); }
  uint32_t* planes() { return planes_.get(); }
  uint32_t latch() const { return latch_; }

 private:
  static constexpr const uint32_t (&kLane)[16] = kLaneMasks;

  // Rebuilds the masks of rule() and its data table (decode only).
  void decode_rule();
  void rebuild_bytes();

  // Copies its decoded paths into the CPU side (access.h).
  void update_access() const;

  PlaneWords planes_;
  CpuSide* side_ = nullptr;
  uint32_t latch_ = 0;

  // Decoded access paths (decode() only).
  uint32_t set_reset_ = 0;         // Set/Reset as lane masks
  uint32_t enable_set_reset_ = 0;  // Enable Set/Reset as lane masks
  uint32_t bit_mask_ = 0;          // Bit Mask in every lane
  uint32_t compare_ = 0;           // Color Compare as lane masks
  uint32_t dont_care_ = 0;         // Color Don't Care as lane masks
  uint32_t rotate_ = 0;            // 0-7
  uint8_t write_mode_ = 0;
  uint8_t function_ = 0;
  // The write rule (decode_rule): its masks and data table, and what the
  // table was built for (write mode 2 or not, rotation; -1: not yet).
  uint32_t rule_a_ = 0, rule_b_ = 0, rule_c_ = 0, rule_d_ = 0;
  int32_t data_key_ = -1;
  uint32_t data_[256] = {};
  // write_bytes(): the table, the latches it was built for, whether the rule
  // changed since.
  uint32_t bytes_[256] = {};
  uint32_t bytes_latch_ = 0;
  bool bytes_stale_ = true;
  bool fast_write_ = true;    // mode 0, no rotate, replace, no Set/Reset, Bit Mask FFh
  bool plain_write_ = false;  // fast_write_ without chain-4 or odd/even
  bool latch_copy_ = false;   // write mode 1, no chain-4, no odd/even reads or writes
  bool compare_read_ = false;
  bool plain_read_ = false;  // read mode 0 without chain-4 or odd/even
  bool chain4_ = false;
  bool odd_even_write_ = false;
  bool odd_even_read_ = false;
};

}  // namespace pc::vga
