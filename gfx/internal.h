// Private helpers of the library: VGA port numbers and register indices,
// the plane masks of the span writers, display-memory addressing. Never
// included by gfx.h.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"
#include "pc/pc.h"

namespace gfx_hw {

// --- Ports (colour I/O addresses) ----------------------------------------
inline constexpr uint16_t kAttrPort = 0x3C0;       // attribute index/data (flip-flop)
inline constexpr uint16_t kMiscWrite = 0x3C2;      // Miscellaneous Output, write
inline constexpr uint16_t kSeqIndex = 0x3C4;       // sequencer index
inline constexpr uint16_t kSeqData = 0x3C5;        // sequencer data
inline constexpr uint16_t kDacReadIndex = 0x3C7;   // DAC read index
inline constexpr uint16_t kDacWriteIndex = 0x3C8;  // DAC write index
inline constexpr uint16_t kDacData = 0x3C9;        // DAC data, three bytes an entry
inline constexpr uint16_t kMiscRead = 0x3CC;       // Miscellaneous Output, read
inline constexpr uint16_t kGcIndex = 0x3CE;        // graphics controller index
inline constexpr uint16_t kGcData = 0x3CF;         // graphics controller data
inline constexpr uint16_t kCrtcIndex = 0x3D4;      // CRTC index
inline constexpr uint16_t kCrtcData = 0x3D5;       // CRTC data
inline constexpr uint16_t kInputStatus1 = 0x3DA;   // bit 0 display disabled, bit 3 vertical retrace

// --- Register indices ------------------------------------------------------
inline constexpr uint8_t kSeqReset = 0x00;
inline constexpr uint8_t kSeqClockingMode = 0x01;  // bit 5 Screen Off
inline constexpr uint8_t kSeqMapMask = 0x02;       // bits 0-3 enable planes 0-3
inline constexpr uint8_t kGcReadMapSelect = 0x04;
inline constexpr uint8_t kGcGraphicsMode = 0x05;  // bits 0-1 write mode
inline constexpr uint8_t kCrtcMaxScanLine = 0x09;
inline constexpr uint8_t kCrtcStartHigh = 0x0C;
inline constexpr uint8_t kCrtcStartLow = 0x0D;
inline constexpr uint8_t kCrtcRetraceEnd = 0x11;  // bit 7 protects 00h-07h
inline constexpr uint8_t kCrtcOffset = 0x13;
inline constexpr uint8_t kAttrPanning = 0x33;  // Horizontal Pixel Panning, screen-on bit 5 set

// Input Status 1: both bits set while the adapter is in vertical retrace.
inline constexpr uint8_t kInRetrace = 0x09;

// --- Byte helpers -----------------------------------------------------------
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

// 16-bit signed wrap of an int result.
constexpr int16_t wrap16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v));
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

}  // namespace gfx_hw
