// Default DAC tables of the mode sets.
#include "pc/bios/default_dac.h"

#include "pc/bios/mode_tables.h"

namespace pc {

namespace {

uint8_t ega_component(int index, int primary_bit, int secondary_bit) {
  return static_cast<uint8_t>(((index >> primary_bit) & 1) * 0x2A +
                              ((index >> secondary_bit) & 1) * 0x15);
}

void set_ega(DacTable& dac, int entry, int ega) {
  dac[3 * entry + 0] = ega_component(ega, 2, 5);
  dac[3 * entry + 1] = ega_component(ega, 1, 4);
  dac[3 * entry + 2] = ega_component(ega, 0, 3);
}

// A ring walks the colour circle from blue in six sixths of four entries:
// in each, one component steps through the ring's levels (rising l0-l3 or
// falling l4-l1) while the other two stay at its lowest (l0) or highest (l4).
struct Sixth {
  int moving;    // 0 red, 1 green, 2 blue
  bool rises;    // l0 l1 l2 l3, else l4 l3 l2 l1
  bool high[3];  // the fixed components: l4, else l0
};
constexpr Sixth kSixths[6] = {
    {0, true, {false, false, true}},   // blue towards magenta: R rises
    {2, false, {true, false, false}},  // magenta towards red: B falls
    {1, true, {true, false, false}},   // red towards yellow: G rises
    {0, false, {false, true, false}},  // yellow towards green: R falls
    {2, true, {false, true, false}},   // green towards cyan: B rises
    {1, false, {false, false, true}},  // cyan towards blue: G falls
};

// Levels l0-l4 of the nine rings: high, medium and low intensity, each at
// full, medium and pale saturation.
constexpr uint8_t kRingLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};

constexpr uint8_t kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

}  // namespace

DacTable text_mode_dac() {
  DacTable dac{};
  for (int i = 0; i < 64; ++i) set_ega(dac, i, i);
  return dac;
}

DacTable graphics_mode_dac() {
  DacTable dac{};
  // The text mode's sixteen colours: the EGA entries its attribute palette
  // registers select (brown, colour 6, takes entry 14h: green halved).
  for (int i = 0; i < 16; ++i) set_ega(dac, i, kMode03.attr[i]);
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) dac[3 * (16 + i) + c] = kGreys[i];
  }
  int entry = 32;
  for (const auto& level : kRingLevels) {
    for (const Sixth& sixth : kSixths) {
      for (int step = 0; step < 4; ++step) {
        for (int c = 0; c < 3; ++c) {
          const int k = c != sixth.moving ? (sixth.high[c] ? 4 : 0) : sixth.rises ? step : 4 - step;
          dac[3 * entry + c] = level[k];
        }
        ++entry;
      }
    }
  }
  return dac;  // 248-255 stay black
}

}  // namespace pc
