// The adapter's I/O ports: the only place that knows port numbers. The CRTC
// and Input Status 1 sit at 3D4h/3D5h/3DAh with colour addressing (Misc
// Output bit 0 = 1), at 3B4h/3B5h/3BAh with mono addressing.
#include "pc/vga/vga.h"

namespace pc {

namespace {

enum Port : uint16_t {
  kCrtcIndexMono = 0x3B4,
  kCrtcDataMono = 0x3B5,
  kStatus1Mono = 0x3BA,
  kAttrIndexData = 0x3C0,
  kAttrRead = 0x3C1,
  kMiscWrite = 0x3C2,
  kSeqIndex = 0x3C4,
  kSeqData = 0x3C5,
  kPelMask = 0x3C6,
  kDacReadIndex = 0x3C7,  // read: DAC state
  kDacWriteIndex = 0x3C8,
  kDacData = 0x3C9,
  kMiscRead = 0x3CC,
  kGcIndex = 0x3CE,
  kGcData = 0x3CF,
  kCrtcIndexColour = 0x3D4,
  kCrtcDataColour = 0x3D5,
  kStatus1Colour = 0x3DA,
};

}  // namespace

uint8_t Vga::port_read(uint16_t port) {
  const bool colour = colour_crtc();
  if (port == (colour ? kStatus1Colour : kStatus1Mono)) return input_status();
  polls_ = 0;
  if (port == (colour ? kCrtcIndexColour : kCrtcIndexMono)) return crtc_.index;
  if (port == (colour ? kCrtcDataColour : kCrtcDataMono)) return crtc_.read();
  switch (port) {
    case kAttrIndexData: return attr_.index;
    case kAttrRead: return attr_.read_data();
    case kSeqIndex: return seq_.index;
    case kSeqData: return seq_.read();
    case kPelMask: return dac_.pel_mask;
    case kDacReadIndex: return dac_.state();
    case kDacWriteIndex: return dac_.write_index;
    case kDacData: return dac_.read_data();
    case kMiscRead: return misc_;
    case kGcIndex: return gc_.index;
    case kGcData: return gc_.read();
    default: return 0xFF;
  }
}

void Vga::port_write(uint16_t port, uint8_t value) {
  polls_ = 0;
  const bool colour = colour_crtc();
  if (port == (colour ? kCrtcIndexColour : kCrtcIndexMono)) {
    crtc_.index = value;
    return;
  }
  if (port == (colour ? kCrtcDataColour : kCrtcDataMono)) {
    write_crtc(value);
    return;
  }
  switch (port) {
    case kAttrIndexData: write_attribute(value); break;
    case kMiscWrite: write_misc(value); break;
    case kSeqIndex: seq_.index = value; break;
    case kSeqData: write_sequencer(value); break;
    case kPelMask: write_pel_mask(value); break;
    case kDacReadIndex: dac_.set_read_index(value); break;
    case kDacWriteIndex: dac_.set_write_index(value); break;
    case kDacData: write_dac(value); break;
    case kGcIndex: gc_.index = value; break;
    case kGcData: write_graphics(value); break;
    default: break;
  }
}

}  // namespace pc
