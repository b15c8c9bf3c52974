// The one-time choice of the bands' byte shuffle.
#include "pc/machine/column_bands.h"

namespace pc::column_copy {

namespace {

bool cpu_shuffles() {
#ifdef WXL_BAND_SHUFFLE
  // Also before the run-time library's own start-up (a static constructor
  // elsewhere may draw).
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
#else
  return false;
#endif
}

const bool kShuffles = cpu_shuffles();

}  // namespace

bool band_shuffles() {
  return kShuffles;
}

}  // namespace pc::column_copy
