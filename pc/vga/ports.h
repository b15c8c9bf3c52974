// The VGA as a program addresses it: I/O port numbers and the register
// indices behind each index port, with their data-sheet names. The adapter's
// units (sequencer.h, crtc.h, graphics.h, attribute.h) name their fields over
// these indices; programs and tests program the adapter with them.
#pragma once

#include <cstdint>

namespace pc::vga {

// --- I/O ports -------------------------------------------------------------
// The CRTC and Input Status 1 answer at 3Dxh with colour addressing (Misc
// Output bit 0 = 1) and at 3Bxh with mono addressing.
inline constexpr uint16_t kCrtcIndexMono = 0x3B4;            // CRTC Address (mono)
inline constexpr uint16_t kCrtcDataMono = 0x3B5;             // CRTC Data (mono)
inline constexpr uint16_t kInputStatus1Mono = 0x3BA;         // Input Status #1 (mono), read
inline constexpr uint16_t kFeatureControlWriteMono = 0x3BA;  // Feature Control (mono), write
// Attribute Address/Data: one port, a flip-flop alternates index and data;
// reading Input Status 1 resets it to index.
inline constexpr uint16_t kAttrIndexData = 0x3C0;
inline constexpr uint16_t kAttrDataRead = 0x3C1;         // Attribute Data, read
inline constexpr uint16_t kMiscOutputWrite = 0x3C2;      // Miscellaneous Output, write
inline constexpr uint16_t kInputStatus0 = 0x3C2;         // Input Status #0, read
inline constexpr uint16_t kSeqIndex = 0x3C4;             // Sequencer Address
inline constexpr uint16_t kSeqData = 0x3C5;              // Sequencer Data
inline constexpr uint16_t kDacPelMask = 0x3C6;           // PEL Mask
inline constexpr uint16_t kDacReadIndex = 0x3C7;         // DAC Address Read Mode; read: DAC State
inline constexpr uint16_t kDacWriteIndex = 0x3C8;        // DAC Address Write Mode
inline constexpr uint16_t kDacData = 0x3C9;              // DAC Data, three bytes an entry
inline constexpr uint16_t kFeatureControlRead = 0x3CA;   // Feature Control, read
inline constexpr uint16_t kMiscOutputRead = 0x3CC;       // Miscellaneous Output, read
inline constexpr uint16_t kGcIndex = 0x3CE;              // Graphics Controller Address
inline constexpr uint16_t kGcData = 0x3CF;               // Graphics Controller Data
inline constexpr uint16_t kCrtcIndex = 0x3D4;            // CRTC Address (colour)
inline constexpr uint16_t kCrtcData = 0x3D5;             // CRTC Data (colour)
inline constexpr uint16_t kInputStatus1 = 0x3DA;         // Input Status #1 (colour), read
inline constexpr uint16_t kFeatureControlWrite = 0x3DA;  // Feature Control (colour), write

// Input Status #0: bit 4 switch sense (the monitor sense comparator); bits
// 5-6 the feature inputs and bit 7 a pending retrace interrupt read 0 here.
inline constexpr uint8_t kStatus0SwitchSense = 0x10;

// Input Status #1 bits.
inline constexpr uint8_t kStatusDisplayOff = 0x01;  // horizontal or vertical blanking
inline constexpr uint8_t kStatusRetrace = 0x08;     // vertical retrace

// --- Register indices --------------------------------------------------------
// Sequencer, index at 3C4h.
struct SeqReg {
  enum Index : uint8_t { Reset, ClockingMode, MapMask, CharacterMapSelect, MemoryMode, kCount };
};

// CRT controller, index at 3D4h (3B4h mono).
struct CrtcReg {
  enum Index : uint8_t {
    HorizontalTotal,
    HorizontalDisplayEnd,
    StartHorizontalBlanking,
    EndHorizontalBlanking,
    StartHorizontalRetrace,
    EndHorizontalRetrace,
    VerticalTotal,
    Overflow,
    PresetRowScan,
    MaximumScanLine,
    CursorStart,
    CursorEnd,
    StartAddressHigh,
    StartAddressLow,
    CursorLocationHigh,
    CursorLocationLow,
    VerticalRetraceStart,
    VerticalRetraceEnd,
    VerticalDisplayEnd,
    Offset,
    UnderlineLocation,
    StartVerticalBlanking,
    EndVerticalBlanking,
    ModeControl,
    LineCompare,
    kCount
  };
};

// Graphics controller, index at 3CEh.
struct GcReg {
  enum Index : uint8_t {
    SetReset,
    EnableSetReset,
    ColorCompare,
    DataRotate,
    ReadMapSelect,
    GraphicsMode,
    Miscellaneous,
    ColorDontCare,
    BitMask,
    kCount
  };
};

// Attribute controller, index written to 3C0h: bits 0-4 the register, bit 5
// the palette address source (1 = the display reads the palette; 0 = the
// picture is black).
struct AttrReg {
  enum Index : uint8_t {
    Palette0,
    Palette15 = 0x0F,
    ModeControl,
    OverscanColor,
    ColorPlaneEnable,
    HorizontalPixelPanning,
    ColorSelect,
    kCount
  };
  static constexpr uint8_t kIndexBits = 0x1F;
  static constexpr uint8_t kPaletteSource = 0x20;
};

}  // namespace pc::vga
