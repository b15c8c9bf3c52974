// Private helpers of the library, never included by gfx.h: the VGA's ports
// and register indices (pc/vga/ports.h), 16-bit arithmetic as the 8086 does
// it, the plane masks of the span writers, display-memory addressing and
// the indexed register writes.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"
#include "pc/pc.h"
#include "pc/vga/ports.h"

namespace gfx_internal {

using namespace pc::vga;

// Attribute index of Horizontal Pixel Panning with the palette address
// source set, so that the write leaves the screen on.
inline constexpr uint8_t kAttrPanning = AttrReg::HorizontalPixelPanning | AttrReg::kPaletteSource;
// Input Status 1: both bits set while the adapter is in vertical retrace.
inline constexpr uint8_t kInRetrace = kStatusDisplayOff | kStatusRetrace;

// --- 16-bit arithmetic, as the 8086 registers do it ---------------------------
constexpr uint16_t u16(int32_t v) {
  return static_cast<uint16_t>(v);
}
constexpr int16_t s16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}
// Low 16 bits of a product, read as signed (an 8086 IMUL kept in AX).
constexpr int16_t mul16(int32_t a, int32_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)));
}
constexpr uint8_t lo8(uint32_t v) {
  return static_cast<uint8_t>(v);
}
constexpr uint8_t rotl8(uint8_t v, unsigned n) {
  n &= 7;
  return n == 0 ? v : static_cast<uint8_t>((v << n) | (v >> (8 - n)));
}

// --- Plane masks (sequencer Map Mask values) -------------------------------
// One pixel at x: 01h, 02h, 04h, 08h.
constexpr uint8_t pixel_mask(int16_t x) {
  return static_cast<uint8_t>(1u << (x & 3));
}
// Left edge of a span from x: 0Fh, 1Eh, 3Ch, 78h (planes x AND 3 to 3).
constexpr uint8_t left_mask(int16_t x) {
  return static_cast<uint8_t>(0x0Fu << (x & 3));
}
// Right edge of a span to x: E1h, C3h, 87h, 0Fh (planes 0 to x AND 3).
constexpr uint8_t right_mask(int16_t x) {
  return rotl8(0xE1, static_cast<unsigned>(x & 3));
}

// --- Addressing ---------------------------------------------------------------
// Byte offset of pixel column x within a row: a logical shift of the 16-bit x.
constexpr uint16_t column_byte(int16_t x) {
  return static_cast<uint16_t>(static_cast<uint16_t>(x) >> 2);
}
// Offset of pixel x of the row at `row`, wrapping at 16 bits.
constexpr uint16_t pixel_offset(uint16_t row, int16_t x) {
  return static_cast<uint16_t>(row + column_byte(x));
}
inline pc::FarPtr vram(uint16_t offset) {
  return pc::FarPtr(video_seg, offset);
}

// --- Pixels --------------------------------------------------------------------
// plot_pixel's body, inline for the loops that plot pixel after pixel: the
// Map Mask of x's plane and the store (pixel.cpp: with the read first when
// read_before_write is set).
void plot_read_first(uint16_t row, int16_t x, uint8_t colour);
__attribute__((always_inline)) inline void plot_at(uint16_t row, int16_t x, uint8_t colour) {
  if (read_before_write) {
    plot_read_first(row, x, colour);
    return;
  }
  pc::plot8(vram(pixel_offset(row, x)), pixel_mask(x), colour);
}

// --- Indexed registers: index to the index port, then the data port ---------
inline uint8_t crtc_read(uint8_t index) {
  pc::out8(kCrtcIndex, index);
  return pc::in8(kCrtcData);
}
inline void crtc_write(uint8_t index, uint8_t value) {
  pc::out8(kCrtcIndex, index);
  pc::out8(kCrtcData, value);
}
inline uint8_t seq_read(uint8_t index) {
  pc::out8(kSeqIndex, index);
  return pc::in8(kSeqData);
}
inline void seq_write(uint8_t index, uint8_t value) {
  pc::out8(kSeqIndex, index);
  pc::out8(kSeqData, value);
}
// Selects the sequencer Map Mask and writes `mask` to it.
inline void select_map_mask(uint8_t mask) {
  seq_write(SeqReg::MapMask, mask);
}
// Writes the Map Mask again while the sequencer index still selects it.
inline void rewrite_map_mask(uint8_t mask) {
  pc::out8(kSeqData, mask);
}

}  // namespace gfx_internal
