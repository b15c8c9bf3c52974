// The inspector's snapshot, read through the adapter's inspection view.
#include "host/inspect/state.h"

#include <algorithm>

#include "pc/machine/machine.h"

namespace host::inspect {

void capture(const pc::Machine& machine, const pc::BusCounts& c, Totals& totals, State& out,
             bool mid_frame, bool keep_planes) {
  const pc::Vga& vga = machine.vga;
  Registers& r = out.regs;
  r.misc = vga.misc_output();
  r.seq = vga.sequencer().reg;
  r.crtc = vga.crtc().reg;
  r.gc = vga.graphics().reg;
  r.attr = vga.attribute().reg;
  r.seq_index = vga.sequencer().index;
  r.crtc_index = vga.crtc().index;
  r.gc_index = vga.graphics().index;
  r.attr_index = vga.attribute().index;
  r.attr_data_next = vga.attribute().data_next;
  const pc::vga::Dac& dac = vga.dac();
  r.pel_mask = dac.pel_mask;
  r.dac_write_index = dac.write_index;
  r.dac_write_phase = dac.write_phase;
  r.dac_read_index = dac.read_index;
  r.dac_read_phase = dac.read_phase;
  r.dac_reading = dac.reading;
  r.shown_start = vga.shown_start();

  out.dac = dac.rgb;
  out.dac_rgb = vga.dac_rgb_table();
  const uint64_t frame = vga.frame_count();
  const uint64_t stamp = mid_frame ? frame + 1 : frame;
  for (uint32_t i = 0; i < 256; ++i) out.dac_written[i] = vga.dac_write_stamp(i) == stamp;
  if (!keep_planes || out.planes.size() != 0x10000) {
    out.planes.assign(vga.planes(), vga.planes() + 0x10000);
  }
  out.latches = vga.latches();
  out.beam_line = vga.beam_line();
  out.beam_dot = vga.beam_dot();
  out.status = vga.timing().status(out.beam_line, out.beam_dot);
  // Numbered as the frames delivered are (from 0, as --frame-hashes and
  // the window's pause status number them): at a delivery the count has
  // already moved past the frame just delivered; mid-frame the frame is the
  // one the beam is in, which in the retrace's lines after its delivery is
  // still the one delivered.
  const bool delivered = !mid_frame || vga.next_retrace() > vga.next_frame_start();
  out.frame = frame - (delivered && frame > 0 ? 1 : 0);
  out.time = machine.now();
  out.bus = machine.config().bus;
  out.speed = machine.config().speed;
  out.port_writes = c.port_writes - totals.port_writes;
  out.vram_bytes = c.vram_bytes_written - totals.vram_bytes;
  totals.port_writes = c.port_writes;
  totals.vram_bytes = c.vram_bytes_written;
}

Display decode(const Registers& regs) {
  pc::vga::Sequencer seq;
  seq.reg = regs.seq;
  pc::vga::Crtc crtc;
  crtc.reg = regs.crtc;
  pc::vga::GraphicsController gc;
  gc.reg = regs.gc;
  pc::vga::AttributeController attr;
  attr.reg = regs.attr;
  attr.index = regs.attr_index;
  Display d;
  d.timing = pc::vga::decode_timing(regs.misc, seq, crtc);
  d.setup =
      pc::vga::decode_display(d.timing, seq, crtc, gc, attr, regs.shown_start, nullptr, nullptr);
  const pc::vga::DisplaySetup& s = d.setup;
  const uint32_t repeat = s.row_lines * (s.doubling ? 2u : 1u);
  d.rows = repeat != 0 ? (s.lines + repeat - 1) / repeat : 0;
  d.split_rows = d.rows;
  // The split starts at scan line Line Compare + 1.
  if (s.line_compare + 1 < s.lines && repeat != 0) {
    d.split_rows = (s.line_compare + 1 + repeat - 1) / repeat;
  }
  d.first_offset = s.address(s.start, 0);
  d.row_bytes = (s.row_advance << s.address_shift) & 0xFFFFu;
  d.chain4 = pc::vga::flag(seq.reg, pc::vga::Sequencer::kChain4);
  return d;
}

const char* bus_name(pc::BusClass bus) {
  switch (bus) {
    case pc::BusClass::Isa8: return "8-bit ISA";
    case pc::BusClass::Isa16: return "16-bit ISA";
    case pc::BusClass::LocalBus: return "local bus";
  }
  return "?";
}

}  // namespace host::inspect
