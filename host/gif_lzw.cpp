// GIF's LZW encoder, with an open-addressed table of the strings seen.
#include "host/gif_lzw.h"

#include <cstring>

namespace host {

void GifLzw::reset() {
  std::memset(keys_, 0, sizeof keys_);
  bits_ = min_ + 1;
  next_ = (1u << min_) + 2;
}

void GifLzw::flush_block() {
  if (block_size_ == 0) return;
  out_->push_back(static_cast<uint8_t>(block_size_));
  out_->insert(out_->end(), block_, block_ + block_size_);
  block_size_ = 0;
}

void GifLzw::put(uint32_t code) {
  acc_ |= uint64_t{code} << acc_bits_;
  acc_bits_ += bits_;
  while (acc_bits_ >= 8) {
    block_[block_size_++] = static_cast<uint8_t>(acc_);
    if (block_size_ == 255) flush_block();
    acc_ >>= 8;
    acc_bits_ -= 8;
  }
}

void GifLzw::encode(const uint8_t* index, size_t count, int min_code_size,
                    std::vector<uint8_t>& out) {
  out_ = &out;
  min_ = static_cast<uint32_t>(min_code_size < 2 ? 2 : min_code_size > 8 ? 8 : min_code_size);
  out.push_back(static_cast<uint8_t>(min_));
  acc_ = 0;
  acc_bits_ = 0;
  block_size_ = 0;
  const uint32_t clear = 1u << min_, end = clear + 1;
  reset();
  put(clear);
  if (count > 0) {
    uint32_t prefix = index[0];
    for (size_t i = 1; i < count; ++i) {
      const uint32_t c = index[i];
      const uint32_t key = ((prefix << 8) | c) + 1;
      uint32_t slot = (key * 2654435761u) >> 19;  // 13 bits
      while (keys_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) & (kSlots - 1);
      if (keys_[slot] == key) {
        prefix = codes_[slot];
        continue;
      }
      put(prefix);
      if (next_ < 4096) {
        keys_[slot] = key;
        codes_[slot] = static_cast<uint16_t>(next_++);
        // The decoder adds each entry a code later, so it widens its codes
        // once the entry past the current width is made.
        if (next_ > (1u << bits_) && bits_ < 12) ++bits_;
      } else {
        put(clear);
        reset();
      }
      prefix = c;
    }
    put(prefix);
  }
  put(end);
  if (acc_bits_ > 0) {
    block_[block_size_++] = static_cast<uint8_t>(acc_);
    if (block_size_ == 255) flush_block();
    acc_ = 0;
    acc_bits_ = 0;
  }
  flush_block();
  out.push_back(0);
}

}  // namespace host
