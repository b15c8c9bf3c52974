// Private: the DAC block write that write_palette makes, for callers whose
// palette lives on the host side (the PCX loader's local palette).
#pragma once

#include <cstdint>

namespace gfx_internal {

// Waits for the start of the next vertical retrace, then writes all 256
// entries (768 bytes, 0-63 each) from DAC index 0, as write_palette does.
void write_palette_bytes(const uint8_t (&palette)[768]);

}  // namespace gfx_internal
