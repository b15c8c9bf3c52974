// The program's random numbers: the C standard's example generator, never
// reseeded, so every run on every host draws the same pictures.
#include <cstdint>

#include "demo/demo.h"

namespace demo {

namespace {
uint32_t g_next = 1;
}  // namespace

int16_t rand() {
  // next = next x 1103515245 + 12345 modulo 2^32 (unsigned wrap).
  g_next = g_next * 1103515245u + 12345u;
  return static_cast<int16_t>((g_next / 65536u) % 32768u);
}

int16_t random_below(int16_t n) {
  const int32_t product = int32_t{rand()} * n;
  return static_cast<int16_t>(product / 32768);
}

void reset_random() {
  g_next = 1;
}

RandomCircle random_circle() {
  RandomCircle c{};
  c.x = random_below(320);
  c.y = random_below(200);
  c.r = random_below(160);
  c.colour = static_cast<uint16_t>(random_below(255));
  return c;
}

}  // namespace demo
