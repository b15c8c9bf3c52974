// Display memory: decoding the write and read paths from the registers.
#include "pc/vga/memory.h"

#include <cstring>

namespace pc::vga {

void VideoMemory::decode(const Sequencer& seq, const GraphicsController& gc) {
  using G = GraphicsController;
  const auto& g = gc.reg;
  decode_map_mask(seq);
  chain4_ = flag(seq.reg, Sequencer::kChain4);
  odd_even_write_ = !flag(seq.reg, Sequencer::kOddEvenOff);
  odd_even_read_ = flag(g, G::kHostOddEven);
  set_reset_ = kLane[get(g, G::kSetReset)];
  enable_set_reset_ = kLane[get(g, G::kEnableSetReset)];
  compare_ = kLane[get(g, G::kColorCompare)];
  dont_care_ = kLane[get(g, G::kColorDontCare)];
  bit_mask_ = spread(get(g, G::kBitMask));
  rotate_ = get(g, G::kRotateCount);
  function_ = static_cast<uint8_t>(get(g, G::kFunction));
  read_plane_ = get(g, G::kReadMap);
  write_mode_ = static_cast<uint8_t>(get(g, G::kWriteMode));
  compare_read_ = flag(g, G::kReadMode);
  plain_read_ = !compare_read_ && !chain4_ && !odd_even_read_;
  fast_write_ = write_mode_ == 0 && rotate_ == 0 && function_ == G::Replace &&
                enable_set_reset_ == 0 && bit_mask_ == 0xFFFFFFFFu;
  plain_write_ = fast_write_ && !chain4_ && !odd_even_write_;
  latch_copy_ = write_mode_ == 1 && !chain4_ && !odd_even_write_ && !odd_even_read_;
  update_access();
}

void VideoMemory::update_access() const {
  if (side_ == nullptr) return;
  side_->plain_read_ = plain_read_;
  side_->plain_write_ = plain_write_;
  side_->map_lanes_ = map_lanes_;
  side_->read_shift_ = 8u * read_plane_;
}

void VideoMemory::decode_map_mask(const Sequencer& seq) {
  map_lanes_ = kLane[get(seq.reg, Sequencer::kPlaneEnable)];
  if (side_ != nullptr) side_->map_lanes_ = map_lanes_;
}

void VideoMemory::clear() {
  std::memset(planes_.get(), 0, kPlaneBytes * sizeof(uint32_t));
  latch_ = 0;
}

}  // namespace pc::vga
