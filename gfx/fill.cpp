// Fast fill and byte copy of display memory (with all planes enabled, four
// pixels per byte; the copy goes through the latches in write mode 1).
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void fast_fill(uint16_t segment, uint16_t offset, uint16_t count, uint16_t value) {
  if (count == 0) return;
  const uint8_t byte = lo8(value);
  pc::FarPtr p(segment, offset);
  if (read_before_write) {
    for (uint16_t i = 0; i < count; ++i, p += 1) {
      pc::peek8(p);
      pc::poke8(p, byte);
    }
    return;
  }
  if (count & 1) {
    pc::poke8(p, byte);
    p += 1;
  }
  const uint16_t word = static_cast<uint16_t>(byte | byte << 8);
  pc::store_words(p, static_cast<uint16_t>(count / 2), word);
}

void video_copy(uint16_t src_segment, uint16_t src_offset, uint16_t count, uint16_t dst_segment,
                uint16_t dst_offset) {
  pc::FarPtr src(src_segment, src_offset);
  pc::FarPtr dst(dst_segment, dst_offset);
  pc::copy_bytes(src, dst, count);
}
