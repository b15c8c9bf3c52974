// The LZW compression of GIF image data: variable-length codes from the
// minimum code size + 1 up to 12 bits, a clear code at the start and
// whenever the 4096-entry table is full, packed into sub-blocks of at most
// 255 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class GifLzw {
 public:
  // Appends to `out` the image data of `count` colour indices (each below
  // 2^min_code_size, which is 2 to 8): the minimum code size byte, the
  // sub-blocks and the block terminator.
  void encode(const uint8_t* index, size_t count, int min_code_size, std::vector<uint8_t>& out);

 private:
  static constexpr uint32_t kSlots = 8192;  // twice the codes: short probes
  void reset();
  void put(uint32_t code);
  void flush_block();

  uint32_t keys_[kSlots];  // (prefix << 8 | index) + 1; 0 is free
  uint16_t codes_[kSlots];
  std::vector<uint8_t>* out_ = nullptr;
  uint32_t bits_ = 0, next_ = 0, min_ = 0;
  uint64_t acc_ = 0;
  uint32_t acc_bits_ = 0;
  uint8_t block_[255];
  uint32_t block_size_ = 0;
};

}  // namespace host
