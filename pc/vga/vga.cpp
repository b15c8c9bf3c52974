// The adapter: reset, the register writes that change the picture (each
// catches the beam up first), and the caches derived from the registers.
#include "pc/vga/vga.h"

#include <algorithm>
#include <iterator>

namespace pc {

using vga::AttributeController;
using vga::Crtc;
using vga::GraphicsController;
using vga::Sequencer;

Vga::Vga(Clock& clock, FrameSink& sink) : clock_(&clock), sink_(&sink) {
  memory_.publish_access(*this);
  reset();
}

Vga::~Vga() = default;

void Vga::copy_state_from(const Vga& other) {
  if (this == &other) return;
  Clock* const clock = clock_;
  FrameSink* const sink = sink_;
  BusCore* const bus = bus_;
  *this = other;
  clock_ = clock;
  sink_ = sink;
  bus_ = bus;
  // The CPU side points at this adapter's own planes and latches.
  memory_.publish_access(*this);
  // The decoded setup points at the colour tables: this adapter's own.
  if (setup_.rgb16 != nullptr) setup_.rgb16 = rgb16_.data();
  if (setup_.rgb256 != nullptr) setup_.rgb256 = rgb256_.data();
  if (setup_.rgb256_bytes != nullptr) setup_.rgb256_bytes = &rgb256_bytes_;
}

void Vga::reset() {
  seq_ = {};
  crtc_ = {};
  gc_ = {};
  attr_ = {};
  dac_ = {};
  misc_ = 0;
  feature_ = 0;
  memory_.clear();
  decode_memory();
  colors_stale_ = true;
  timing_ = vga::decode_timing(misc_, seq_, crtc_);
  start_ = 0;
  frames_ = 0;
  dac_stamps_.fill(0);
  polls_ = 0;
  display_changed();
  std::fill(std::begin(stamps_), std::end(stamps_), epoch_);
  begin_frame(clock_->now);
  schedule();
}

// --- Runs of string instructions ------------------------------------------

// Until the beam is armed only the stores that change nothing go at once
// (they are invisible); the first that changes memory arms the beam through
// mem_write. Armed, every line is drawn as it starts, so the run's changes
// reach the lines below the beam just as single stores would.
uint32_t Vga::store_words(uint32_t offset, uint32_t words, uint16_t value) {
  if (!memory_.plain_write()) return 0;
  if (!armed_) return memory_.first_store_change(offset, words, value);
  if (memory_.store_run(offset, words, value)) {
    changed_ = true;
    stamp_range(offset, 2 * words);
  }
  return words;
}

uint32_t Vga::copy_bytes(uint32_t src, uint32_t dst, uint32_t bytes) {
  if (!memory_.latch_copy()) return 0;
  uint32_t done = bytes;
  if (!armed_) {
    done = memory_.first_copy_change(src, dst, bytes);
  } else if (memory_.copy_run(src, dst, bytes)) {
    changed_ = true;
    stamp_range(dst, bytes);
  }
  if (done != 0) polls_ = 0;
  return done;
}

Picos Vga::run_until(uint32_t offset, uint32_t bytes) const {
  const Picos next = clock_->next_event;
  if (!shortcuts_.unseen_runs || !armed_ || setup_gen_ != display_gen_ || colors_stale_) {
    return next;
  }
  const uint32_t shown = setup_shown_;
  if (shown == 0 || bytes >= vga::kPlaneBytes) return next;
  // Disjoint on the 64K circle of plane offsets.
  const uint32_t from = setup_.start & 0xFFFFu;
  const uint32_t off = offset & 0xFFFFu;
  const bool apart = ((off - from) & 0xFFFFu) >= shown && ((from - off) & 0xFFFFu) >= bytes;
  const Picos beam = delivered_ ? frame_end_ : retrace_;
  Picos until = beam < clock_->stop ? beam : clock_->stop;
  if (!apart) {
    // The frame shows them, but perhaps not on the lines still to draw
    // before one that does: those lines are drawn later, the same.
    if (delivered_ || ((off - from) & 0xFFFFu) + bytes > vga::kPlaneBytes) return next;
    const Picos line = first_line_fetching((off - from) & 0xFFFFu, bytes);
    if (line < until) until = line;
  }
  return until > next ? until : next;
}

// Lines fetch as shown_words says: line l the words from start + row(l) x
// row_advance on, row(l) = ((l >> doubling) + preset) / row_lines, as many
// as the panned width takes and one more.
Picos Vga::first_line_fetching(uint32_t rel, uint32_t bytes) const {
  const vga::DisplaySetup& s = setup_;
  const uint32_t line_words = setup_line_words_;
  const uint64_t advance = s.row_advance;
  const uint32_t doubling = s.doubling ? 1 : 0;
  const uint64_t first_row = ((drawn_ >> doubling) + s.preset) / s.row_lines;
  const uint64_t last_row = setup_last_row_;
  // The first row from first_row on whose words reach past rel.
  uint64_t row = first_row;
  if (advance != 0 && rel >= line_words) {
    row = std::max<uint64_t>(row, (rel - line_words) / s.row_advance + 1);
  }
  if (row > last_row || row * advance >= uint64_t{rel} + bytes ||
      (advance == 0 && rel >= line_words)) {
    return kNever;
  }
  // Its first scan line, after the lines drawn already.
  const uint64_t scan = row * s.row_lines;
  const uint64_t line = (scan > s.preset ? scan - s.preset : 0) << doubling;
  if (line <= drawn_ || line <= anchor_line_) return clock_->now;
  return beam_time(static_cast<uint32_t>(line), 0);
}

void Vga::stamp_range(uint32_t off, uint32_t words) {
  if (words == 0) return;
  const uint32_t last = (off + words - 1) >> vga::kStampShift;
  for (uint32_t b = (off >> vga::kStampShift); b <= last; ++b) {
    stamps_[b & (vga::kStampBlocks - 1)] = epoch_;
  }
}

// --- Register writes -------------------------------------------------------

void Vga::write_sequencer(uint8_t value) {
  const uint8_t i = seq_.index;
  switch (i) {
    case Sequencer::MapMask:
      // The most frequent write: only the plane lanes follow it (the same
      // write as the inline port path's).
      write_map_mask(value);
      return;
    case Sequencer::ClockingMode:
    case Sequencer::CharacterMapSelect:
      // These change the picture: the beam is caught up first.
      if (!seq_.changes(value)) return;
      before_change();
      seq_.write(value);
      display_changed();
      if (i == Sequencer::ClockingMode) retime();
      return;
    case Sequencer::MemoryMode:
      if (seq_.write(value)) decode_memory();
      return;
    default: seq_.write(value); return;
  }
}

void Vga::write_crtc(uint8_t value) {
  Crtc next = crtc_;
  if (!next.write(value)) return;
  const uint8_t i = crtc_.index;
  // The Start Address waits for the retrace; the cursor is not drawn.
  const bool waits = i == Crtc::StartAddressHigh || i == Crtc::StartAddressLow ||
                     (i >= Crtc::CursorStart && i <= Crtc::CursorEnd) ||
                     i == Crtc::CursorLocationHigh || i == Crtc::CursorLocationLow;
  if (waits) {
    crtc_ = next;
    return;
  }
  before_change();
  if (i == Crtc::MaximumScanLine && drawn_ > 0) repeat_changed_ = true;
  crtc_ = next;
  display_changed();
  retime();
}

void Vga::write_graphics(uint8_t value) {
  // The graphics controller shapes CPU accesses only; the attribute
  // controller decides the pixel format. A library writes the Read Map
  // Select before each plane it reads and the write rule's registers around
  // latch operations: each of those decodes only what it reaches.
  using G = GraphicsController;
  const uint8_t i = gc_.index;
  if (i == G::ReadMapSelect) {
    write_read_map(value);
    return;
  }
  if (!gc_.write(value)) return;
  if (i == G::SetReset || i == G::EnableSetReset || i == G::DataRotate || i == G::BitMask) {
    memory_.decode_write(gc_);
    set_armed(armed_);
    return;
  }
  decode_memory();
}

void Vga::write_attribute(uint8_t value) {
  AttributeController next = attr_;
  // The colour tables follow the palette, Mode Control, Color Plane Enable
  // and Color Select; the index, Overscan and panning leave them as they are.
  const uint8_t i = attr_.index & AttributeController::kIndexBits;
  const bool colours = attr_.data_next && i != AttributeController::OverscanColor &&
                       i != AttributeController::HorizontalPixelPanning;
  if (next.write(value)) {
    before_change();
    attr_ = next;
    display_changed();
    if (colours) colors_stale_ = true;
  } else {
    attr_ = next;
  }
}

void Vga::write_dac(uint8_t value) {
  if (dac_.write_phase == 2) {
    dac_stamps_[dac_.write_index] = frames_ + 1;
    const uint8_t* entry = &dac_.rgb[3u * dac_.write_index];
    const bool changes =
        entry[0] != dac_.pending[0] || entry[1] != dac_.pending[1] || entry[2] != (value & 0x3F);
    if (changes) {
      before_change();
      dac_.write_data(value);
      colors_changed();
      return;
    }
  }
  dac_.write_data(value);
}

void Vga::write_pel_mask(uint8_t value) {
  if (dac_.pel_mask == value) return;
  before_change();
  dac_.pel_mask = value;
  colors_changed();
}

void Vga::write_misc(uint8_t value) {
  if (misc_ == value) return;
  before_change();
  misc_ = value;
  display_changed();
  retime();
}

// --- Derived caches --------------------------------------------------------

void Vga::decode_memory() {
  memory_.decode(seq_, gc_);
  static constexpr uint32_t kBase[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
  static constexpr uint32_t kSize[4] = {0x20000, 0x10000, 0x8000, 0x8000};
  const uint32_t map = vga::get(gc_.reg, GraphicsController::kMemoryMap);
  window_base_ = kBase[map];
  window_size_ = kSize[map];
  if (bus_ != nullptr) {
    bus_->window_base = window_base_;
    bus_->window_size = window_size_;
  }
  set_armed(armed_);
}

void Vga::rebuild_colors() {
  const uint32_t mask = dac_.pel_mask;
  for (uint32_t c = 0; c < 16; ++c) {
    const uint32_t rgb = dac_.host_rgb(attr_.color_index(c) & mask);
    if (rgb != rgb16_[c]) rgb16_since_[c] = colors_gen_ + 1;
    rgb16_[c] = rgb;
  }
  // 256 colours: each half of the byte passes the low 4 bits of its palette
  // register (identity in mode 13h).
  const uint32_t enable = vga::get(attr_.reg, AttributeController::kPlaneEnable);
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t hi = attr_.reg[(v >> 4) & enable] & 0x0Fu;
    const uint32_t lo = attr_.reg[v & enable] & 0x0Fu;
    rgb256_[v] = dac_.host_rgb(((hi << 4) | lo) & mask);
  }
  // Split only for a CPU that has the vector look-up.
  if (vga::palette_vector_supported()) rgb256_bytes_.split(rgb256_.data());
  colors_stale_ = false;
  ++colors_gen_;
}

// The number of plane words from the Start Address on that a frame of `s`
// shows, where that is known (linear 256 colours without a split) and less
// than all of them; else 0.
uint32_t Vga::shown_words(const vga::DisplaySetup& s) {
  const bool linear = s.address_shift == 0 && s.count_shift == 0 && !s.sub13 && !s.sub14;
  if (s.format != vga::Format::Color256 || !linear || s.line_compare < s.lines || s.lines == 0 ||
      s.row_lines == 0) {
    return 0;
  }
  const uint32_t last_row = (((s.lines - 1) >> (s.doubling ? 1 : 0)) + s.preset) / s.row_lines;
  const uint64_t shown = uint64_t{last_row} * s.row_advance + (s.shift + s.width + 3) / 4 + 1;
  return shown < vga::kPlaneBytes ? static_cast<uint32_t>(shown) : 0;
}

// Every change of what decode_display reads (registers, DAC, latched Start
// Address, timing) goes through display_changed().
const vga::DisplaySetup& Vga::setup() {
  if (colors_stale_) rebuild_colors();
  if (setup_gen_ != display_gen_) {
    setup_ = vga::decode_display(timing_, seq_, crtc_, gc_, attr_, start_, rgb16_.data(),
                                 rgb256_.data());
    setup_.rgb256_bytes = vga::palette_vector_supported() ? &rgb256_bytes_ : nullptr;
    setup_shown_ = shown_words(setup_);
    if (setup_shown_ != 0) {
      const vga::DisplaySetup& d = setup_;
      setup_line_words_ = (d.shift + d.width + 3) / 4 + 1;
      setup_last_row_ = (((d.lines - 1) >> (d.doubling ? 1 : 0)) + d.preset) / d.row_lines;
    }
    setup_gen_ = display_gen_;
  }
  return setup_;
}

std::array<uint32_t, 256> Vga::dac_rgb_table() const {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) t[i] = dac_.host_rgb(i);
  return t;
}

}  // namespace pc
