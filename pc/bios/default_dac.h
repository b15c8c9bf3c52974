// The DAC contents a mode set loads (6-bit components, 256 x red, green, blue).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

using DacTable = std::array<uint8_t, 768>;

// Text mode: entries 0-63 the EGA set, where index bits 5-0 read r g b R G B
// and each component is 2Ah for its primary bit plus 15h for its secondary
// bit; entries 64-255 black.
DacTable text_mode_dac();
// Mode 13h, the standard 256-colour table: entries 0-15 the sixteen text
// colours (as the text mode shows them), 16-31 sixteen greys, 32-247 nine
// rings of 24 hues (high, medium and low intensity, each full, medium and
// pale), 248-255 black.
DacTable graphics_mode_dac();

}  // namespace pc
