// Display memory: decoding the write and read paths from the registers.
#include "pc/vga/memory.h"

#include <cstring>

namespace pc::vga {

void VideoMemory::decode(const Sequencer& seq, const GraphicsController& gc) {
  using G = GraphicsController;
  const auto& g = gc.reg;
  side_->map_lanes_ = kLane[get(seq.reg, Sequencer::kPlaneEnable)];
  chain4_ = flag(seq.reg, Sequencer::kChain4);
  odd_even_write_ = !flag(seq.reg, Sequencer::kOddEvenOff);
  odd_even_read_ = flag(g, G::kHostOddEven);
  compare_ = kLane[get(g, G::kColorCompare)];
  dont_care_ = kLane[get(g, G::kColorDontCare)];
  side_->read_shift_ = 8u * get(g, G::kReadMap);
  write_mode_ = static_cast<uint8_t>(get(g, G::kWriteMode));
  compare_read_ = flag(g, G::kReadMode);
  plain_read_ = !compare_read_ && !chain4_ && !odd_even_read_;
  latch_copy_ = write_mode_ == 1 && !chain4_ && !odd_even_write_ && !odd_even_read_;
  decode_write(gc);
}

void VideoMemory::decode_write(const GraphicsController& gc) {
  using G = GraphicsController;
  const auto& g = gc.reg;
  set_reset_ = kLane[get(g, G::kSetReset)];
  enable_set_reset_ = kLane[get(g, G::kEnableSetReset)];
  bit_mask_ = spread(get(g, G::kBitMask));
  rotate_ = get(g, G::kRotateCount);
  function_ = static_cast<uint8_t>(get(g, G::kFunction));
  fast_write_ = write_mode_ == 0 && rotate_ == 0 && function_ == G::Replace &&
                enable_set_reset_ == 0 && bit_mask_ == 0xFFFFFFFFu;
  plain_write_ = fast_write_ && !chain4_ && !odd_even_write_;
  decode_rule();
  update_access();
}

// Each write mode and function reduced to WriteRule's form, with L the
// latches, bm the Bit Mask and x = data[v]:
// - mode 0: the CPU byte where Set/Reset is not enabled (A = ~ESR), Set/Reset
//   where it is (B = SR & ESR), so the data is (x & A) ^ B; then
//     replace (x & A | B) & bm | L & ~bm    a = A & bm, c = B & bm, d = ~bm
//     AND     that AND L                    b = A & bm, d = B & bm | ~bm
//     OR      x & A & bm & ~L ^ (B & bm | L) a = b = A & bm, c = B & bm, d = ~(B & bm)
//     XOR     x & A & bm ^ B & bm ^ L        a = A & bm, c = B & bm, d = ~0
//   (the terms of each line are disjoint, so | and ^ agree);
// - mode 2: as mode 0 with x the colour bits as lanes, A = ~0 and B = 0;
// - mode 3: the Bit Mask is bm & x over D = SR (function) L, so the bytes are
//   L ^ ((D ^ L) & bm & x): c = 0, d = ~0 and (D ^ L) & bm is
//     replace (SR ^ L) & bm   a = SR & bm, b = bm
//     AND     L & ~SR & bm    b = ~SR & bm
//     OR      SR & ~L & bm    a = b = SR & bm
//     XOR     SR & bm         a = SR & bm;
// - mode 1: the latches: a = b = c = 0, d = ~0.
void VideoMemory::decode_rule() {
  using G = GraphicsController;
  const uint32_t bm = bit_mask_;
  uint32_t a = 0, b = 0, c = 0, d = ~0u;
  if (write_mode_ == 0 || write_mode_ == 2) {
    const uint32_t cpu = write_mode_ == 0 ? ~enable_set_reset_ & bm : bm;
    const uint32_t fixed = write_mode_ == 0 ? set_reset_ & enable_set_reset_ & bm : 0;
    switch (function_) {
      case G::Replace: a = cpu, c = fixed, d = ~bm; break;
      case G::And: b = cpu, d = fixed | ~bm; break;
      case G::Or: a = b = cpu, c = fixed, d = ~fixed; break;
      default: a = cpu, c = fixed; break;
    }
  } else if (write_mode_ == 3) {
    const uint32_t sr = set_reset_ & bm;
    switch (function_) {
      case G::Replace: a = sr, b = bm; break;
      case G::And: b = ~set_reset_ & bm; break;
      case G::Or: a = b = sr; break;
      default: a = sr; break;
    }
  }
  rule_a_ = a;
  rule_b_ = b;
  rule_c_ = c;
  rule_d_ = d;
  bytes_stale_ = true;
  const int32_t key = write_mode_ == 2 ? 8 : static_cast<int32_t>(rotate_);
  if (key == data_key_) return;
  data_key_ = key;
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t r = ((v >> rotate_) | (v << ((8u - rotate_) & 7u))) & 0xFFu;
    data_[v] = key == 8 ? kLane[v & 0x0Fu] : spread(r);
  }
}

void VideoMemory::rebuild_bytes() {
  const WriteRule r = rule();
  const uint32_t and_mask = r.a ^ (r.b & latch_);
  const uint32_t xor_mask = r.c ^ (r.d & latch_);
  for (uint32_t v = 0; v < 256; ++v) bytes_[v] = (data_[v] & and_mask) ^ xor_mask;
  bytes_latch_ = latch_;
  bytes_stale_ = false;
}

void VideoMemory::update_access() const {
  if (side_ == nullptr) return;
  side_->plain_read_ = plain_read_;
  side_->plain_write_ = plain_write_;
}

void VideoMemory::clear() {
  std::memset(planes_.get(), 0, kPlaneBytes * sizeof(uint32_t));
  latch_ = 0;
}

}  // namespace pc::vga
