// DAC: three data bytes per entry, the index stepping after the third.
#include "pc/vga/dac.h"

namespace pc::vga {

int Dac::write_data(uint8_t value) {
  hold(value);
  if (write_phase < 3) return -1;
  write_phase = 0;
  const int entry = write_index;
  for (int c = 0; c < 3; ++c) rgb[3u * write_index + static_cast<unsigned>(c)] = pending[c];
  write_index = static_cast<uint8_t>(write_index + 1);
  return entry;
}

uint8_t Dac::read_data() {
  const uint8_t v = rgb[3u * read_index + read_phase];
  if (++read_phase == 3) {
    read_phase = 0;
    read_index = static_cast<uint8_t>(read_index + 1);
  }
  return v;
}

}  // namespace pc::vga
