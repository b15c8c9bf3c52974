// The adapter's I/O ports: which unit answers each port (numbers in
// ports.h). The CRTC, Input Status 1 and the Feature Control write move
// with Misc Output bit 0.
#include "pc/vga/vga.h"

namespace pc {

using namespace vga;

bool Vga::is_status_port(uint16_t port) const {
  return port == (colour_crtc() ? kInputStatus1 : kInputStatus1Mono);
}

uint8_t Vga::port_read(uint16_t port) {
  const bool colour = colour_crtc();
  if (port == (colour ? kInputStatus1 : kInputStatus1Mono)) return input_status();
  polls_ = 0;
  if (port == (colour ? kCrtcIndex : kCrtcIndexMono)) return crtc_.index;
  if (port == (colour ? kCrtcData : kCrtcDataMono)) return crtc_.read();
  switch (port) {
    case kAttrIndexData: return attr_.index;
    case kAttrDataRead: return attr_.read_data();
    case kSeqIndex: return seq_.index;
    case kSeqData: return seq_.read();
    case kDacPelMask: return dac_.pel_mask;
    case kDacReadIndex: return dac_.state();
    case kDacWriteIndex: return dac_.write_index;
    case kDacData: return dac_.read_data();
    case kMiscOutputRead: return misc_;
    case kFeatureControlRead: return feature_;
    // A colour monitor is attached: its sense line reads high.
    case kInputStatus0: return kStatus0SwitchSense;
    case kGcIndex: return gc_.index;
    case kGcData: return gc_.read();
    default: return 0xFF;
  }
}

void Vga::port_write(uint16_t port, uint8_t value) {
  polls_ = 0;
  // The ports that move with Misc Output bit 0 answer at one address only.
  const bool colour = colour_crtc();
  switch (port) {
    case kSeqIndex: seq_.index = value; return;
    case kSeqData: write_sequencer(value); return;
    case kGcIndex: gc_.index = value; return;
    case kGcData: write_graphics(value); return;
    case kAttrIndexData: write_attribute(value); return;
    case kMiscOutputWrite: write_misc(value); return;
    case kDacPelMask: write_pel_mask(value); return;
    case kDacReadIndex: dac_.set_read_index(value); return;
    case kDacWriteIndex: dac_.set_write_index(value); return;
    case kDacData: write_dac(value); return;
    case kCrtcIndex:
    case kCrtcIndexMono:
      if (colour == (port == kCrtcIndex)) crtc_.index = value;
      return;
    case kCrtcData:
    case kCrtcDataMono:
      if (colour == (port == kCrtcData)) write_crtc(value);
      return;
    case kFeatureControlWrite:
    case kFeatureControlWriteMono:
      // Drives the feature connector only.
      if (colour == (port == kFeatureControlWrite)) feature_ = value;
      return;
    default: return;
  }
}

}  // namespace pc
