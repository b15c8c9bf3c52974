// The 8x8 character set as programs find it: through interrupt vector 43h.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/machine/machine.h"
#include "pc/rom/font_rom.h"

namespace {

TEST(FontRom, Vector43hPointsAtThe8x8Set) {
  pc::Machine m;
  const uint8_t* vec = m.ram() + 4 * 0x43;  // 0000:010Ch, offset word then segment word
  const uint32_t off = vec[0] | (vec[1] << 8);
  const uint32_t seg = vec[2] | (vec[3] << 8);
  const uint32_t linear = (seg << 4) + off;
  ASSERT_LE(linear + sizeof pc::kFont8x8, uint32_t{0x100000});
  EXPECT_EQ(std::memcmp(m.ram() + linear, pc::kFont8x8, sizeof pc::kFont8x8), 0);
  // Glyph of code c at vector + 8 * c: 'A' is not blank there.
  const uint8_t* a = m.ram() + linear + 8 * 'A';
  EXPECT_NE(a[0] | a[1] | a[2] | a[3] | a[4] | a[5] | a[6] | a[7], 0);
}

}  // namespace
