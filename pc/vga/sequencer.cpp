// Sequencer: the font map layout.
#include "pc/vga/sequencer.h"

namespace pc::vga {

uint32_t Sequencer::font_base(uint32_t select) {
  // Maps 0-3 at 16K steps, maps 4-7 8K above them.
  static constexpr uint32_t kBase[8] = {0x0000, 0x4000, 0x8000, 0xC000,
                                        0x2000, 0x6000, 0xA000, 0xE000};
  return kBase[select & 7u];
}

}  // namespace pc::vga
