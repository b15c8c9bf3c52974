// Integer hue-saturation-value colours (96 hue units to a turn, magenta 0,
// red 16) and the palette adjustment built on them.
#include "gfx/gfx.h"
#include "gfx/internal.h"

using namespace gfx_internal;

void rgb_to_hsv(uint16_t red, uint16_t green, uint16_t blue, uint8_t* hue, uint8_t* saturation,
                uint8_t* value) {
  const int16_t r = static_cast<uint8_t>(red);
  const int16_t g = static_cast<uint8_t>(green);
  const int16_t b = static_cast<uint8_t>(blue);
  int16_t max = g > b ? g : b;
  if (r > max) max = r;
  int16_t min = g < b ? g : b;
  if (r < min) min = r;
  *saturation = 0;
  *hue = 0;
  *value = static_cast<uint8_t>(max);
  const int16_t d = s16(max - min);
  if (d == 0 || max == 0) return;
  *saturation = static_cast<uint8_t>((100 * d + max / 2) / max);
  // Later tests win where two components share the maximum.
  const int16_t half = s16(d / 2);
  if (r == max) *hue = static_cast<uint8_t>(static_cast<uint8_t>((16 * (g - b) + half) / d) + 16);
  if (g == max) *hue = static_cast<uint8_t>(static_cast<uint8_t>((16 * (b - r) + half) / d) + 48);
  if (b == max) *hue = static_cast<uint8_t>(static_cast<uint8_t>((16 * (r - g) + half) / d) + 80);
}

void hsv_to_rgb(uint16_t hue, uint16_t saturation, uint16_t value, uint8_t* red, uint8_t* green,
                uint8_t* blue) {
  const uint8_t h = static_cast<uint8_t>(hue);
  const int16_t s = static_cast<uint8_t>(saturation);
  const int16_t v = static_cast<uint8_t>(value);
  if (s == 0) {
    *red = *green = *blue = static_cast<uint8_t>(v);
    return;
  }
  const int16_t edge = s16(16 - h % 32);
  const int16_t k = edge < 0 ? s16(-edge) : edge;
  const int16_t low = s16(mul16(v, 100 - s) / 100);
  const int16_t mid = s16(low + mul16(v - low, k) / 16);
  const uint8_t V = static_cast<uint8_t>(v), L = static_cast<uint8_t>(low),
                M = static_cast<uint8_t>(mid);
  uint8_t out[3];
  if (h <= 15) {
    out[0] = V, out[1] = L, out[2] = M;
  } else if (h <= 31) {
    out[0] = V, out[1] = M, out[2] = L;
  } else if (h <= 47) {
    out[0] = M, out[1] = V, out[2] = L;
  } else if (h <= 63) {
    out[0] = L, out[1] = V, out[2] = M;
  } else if (h <= 79) {
    out[0] = L, out[1] = M, out[2] = V;
  } else if (h <= 100) {
    out[0] = M, out[1] = L, out[2] = V;
  } else {
    return;  // beyond the colour circle: nothing written
  }
  *red = out[0];
  *green = out[1];
  *blue = out[2];
}

void adjust_palette_hsv(int16_t count, int16_t hue_percent, int16_t saturation_percent,
                        int16_t value_percent, FarPtr src, FarPtr dst) {
  // Kept for the whole call: an entry whose scaled hue is beyond 100 takes
  // the result of the entry before it; the first such entry takes black.
  uint8_t rgb[3] = {0, 0, 0};
  for (int16_t i = 0; i < count; ++i) {
    uint8_t h, s, v;
    rgb_to_hsv(pc::peek8(src), pc::peek8(src + 1), pc::peek8(src + 2), &h, &s, &v);
    const auto scaled = [](uint8_t c, int16_t percent) {
      return static_cast<uint8_t>(mul16(c, percent) / 100);
    };
    hsv_to_rgb(scaled(h, hue_percent), scaled(s, saturation_percent), scaled(v, value_percent),
               &rgb[0], &rgb[1], &rgb[2]);
    for (int c = 0; c < 3; ++c) pc::poke8(dst + c, rgb[c]);
    src += 3;
    dst += 3;
  }
}
