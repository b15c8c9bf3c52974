// Default DAC tables of the mode sets.
#include "pc/bios/default_dac.h"

namespace pc {

namespace {

uint8_t ega_component(int index, int primary_bit, int secondary_bit) {
  return static_cast<uint8_t>(((index >> primary_bit) & 1) * 0x2A +
                              ((index >> secondary_bit) & 1) * 0x15);
}

// A point on the colour circle, position 0-31, full value 63.
void hue_rgb(int position, int out[3]) {
  const int h = position * 6;  // 0..186: six sectors of 32 steps
  const int s = h / 32;
  const int f = (h % 32) * 63 / 31;
  const int rise = f, fall = 63 - f;
  const int table[6][3] = {{63, rise, 0}, {fall, 63, 0}, {0, 63, rise},
                           {0, fall, 63}, {rise, 0, 63}, {63, 0, fall}};
  for (int c = 0; c < 3; ++c) out[c] = table[s][c];
}

}  // namespace

DacTable text_mode_dac() {
  DacTable dac{};
  for (int i = 0; i < 64; ++i) {
    dac[3 * i + 0] = ega_component(i, 2, 5);
    dac[3 * i + 1] = ega_component(i, 1, 4);
    dac[3 * i + 2] = ega_component(i, 0, 3);
  }
  return dac;
}

DacTable graphics_mode_dac() {
  DacTable dac{};
  // The sixteen text colours, brown with its green halved.
  static constexpr uint8_t kText[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                           {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                           {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) dac[3 * i + c] = kText[i][c];
  }
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) dac[3 * (16 + i) + c] = static_cast<uint8_t>(i * 63 / 15);
  }
  // Rings: 0 full colour; 1-3 mixed with white; 4-6 darkened.
  for (int ring = 0; ring < 7; ++ring) {
    for (int p = 0; p < 32; ++p) {
      int rgb[3];
      hue_rgb(p, rgb);
      for (int c = 0; c < 3; ++c) {
        int v = rgb[c];
        if (ring >= 1 && ring <= 3) v = v + (63 - v) * ring / 4;
        if (ring >= 4) v = v * (7 - ring) / 4;
        dac[3 * (32 + ring * 32 + p) + c] = static_cast<uint8_t>(v);
      }
    }
  }
  return dac;
}

}  // namespace pc
