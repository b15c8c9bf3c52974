// The colour look-up's portable parts: the split tables and the one-time
// choice of the kernel.
#include "pc/vga/palette_lookup.h"

namespace pc::vga {

void PaletteBytes::split(const uint32_t* rgb) {
  for (uint32_t i = 0; i < 256; ++i) {
    for (uint32_t b = 0; b < 4; ++b) bytes[b][i] = static_cast<uint8_t>(rgb[i] >> (8 * b));
  }
}

namespace {

bool cpu_has_vector_kernel() {
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
  // Also before the run-time library's own start-up (a static constructor
  // elsewhere may draw).
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
#else
  return false;
#endif
}

}  // namespace

namespace detail {
const bool palette_vector = cpu_has_vector_kernel();
}

bool palette_vector_supported() {
  return detail::palette_vector;
}

}  // namespace pc::vga
