// The VGA adapter: register files, four 64 KiB planes with their latches,
// and the beam that scans them out. Units, as the signal flows:
//   port map            port_map.cpp   (the only place that knows port numbers)
//   sequencer           sequencer.h
//   graphics controller graphics.h
//   display memory      memory.h       (planes, latches, write and read modes)
//   CRT controller      crtc.h
//   attribute control   attribute.h
//   DAC                 dac.h
//   timing              timing.h       (beam position, Input Status 1)
//   scan-out            scanout.h      (scan lines, pictures)
//   adapter             vga.cpp        (reset, register writes, derived caches)
//   beam                beam.cpp       (frame events, catch-up, delivery, polling)
//
// Where a VGA leaves the outcome open, the model picks one and keeps to it:
// - an index past a unit's last register reads FFh through the data port and
//   ignores writes; the index port reads back as written;
// - chain-4 stores CPU byte A in plane A AND 3 at offset A with bits 0-1
//   clear (memory.h); offsets wrap at 64 KiB;
// - sequencer Reset is stored only: memory and scan-out keep running;
// - palette registers accept writes whatever the palette address source;
//   3C1h ignores writes; Feature Control reads back as written (all eight
//   bits) and drives nothing; Input Status 0 reads 10h: switch sense high
//   (a colour monitor), no feature inputs, no retrace interrupt pending;
// - the pixel format comes from attribute Mode Control alone (bit 0 text or
//   graphics, bit 6 256 colours); the graphics controller's shift modes do
//   not change the picture; 256-colour pixels are 4 per character clock
//   whatever the character width;
// - odd panning values in 256-colour mode round down to whole pixels;
// - the picture ends at display end, at the retrace start or at the total,
//   whichever comes first; blanking does not cut it;
// - a retrace start beyond the total: the frame is delivered at its end;
//   blanking and retrace intervals never reach into the next line or frame;
// - no cursor is drawn and blinking characters are always shown.
//
// Shortcuts (pc/vga/shortcuts.h, each with a switch) and what each relies on:
// - Generations. Every change of what the picture shows bumps gen(): a
//   memory store that changes a plane byte, a register, DAC or panning write
//   that changes a value, the Start Address taken at retrace. Stores and
//   writes that leave every value as it was are invisible and bump nothing.
//   display_gen_ moves with registers, DAC and Start Address only; memory
//   changes stamp their 64-word block with the drawing epoch instead.
// - unchanged_lines: a line tagged with the current gen(), or with the same
//   display generation and no stamp in its blocks later than the epoch it
//   was drawn in, shows what it would show if drawn now. Only linear
//   256-colour lines are followed block by block (other formats read memory
//   they do not name, such as the font); a frame whose every line carries
//   gen() is delivered as it is, marked repeated.
// - repeated_rows: two lines with the same fetch key (address, row scan when
//   it matters, panning) in the same batch or unchanged since, show the same
//   pixels: a scan line is a function of the registers, memory and its key.
//   They read the same stamp blocks too: where a line's memory was found
//   unchanged since epoch e, a repeated row of it drawn in e or later is.
// - idle_polls, status_cache, status_waits: Input Status 1 is a function of
//   the timing registers and the beam position alone; between two of its
//   changes (Timing::next_change) every read gives the same value, and no
//   read between two beam events needs the beam serviced.
// - string_runs, unseen_runs: a run is cut before the next beam event that
//   could see it (a line start while armed, the retrace), so the lines below
//   the beam are drawn from the same memory as with single accesses; a run
//   whose offsets no line of this frame can fetch may pass the line starts,
//   and one whose offsets the next lines to draw cannot fetch may pass their
//   starts up to the first line that can (those lines are drawn later from
//   the same registers and memory; a line's words as shown_words counts
//   them).
// - moved_lines: a linear 256-colour line is the colour table applied to
//   the planes' byte stream from its first pixel's position on; a line of
//   either picture drawn with the same colour tables (colors_gen_) from
//   memory with no later stamp shows the same pixels wherever the two lines'
//   stretches of the stream overlap, whatever the Start Address, panning or
//   line number were then. A repeated row whose own line of the picture
//   being drawn shows its stretch so is left as it is, not copied. So that
//   a scroll is taken in place, the picture being drawn slides its lines a
//   whole number of lines and a few pixels at the frame's first line (only
//   the origin of its pixels moves): each line keeps its epoch and the key
//   of what its pixels show, which is all this relies on, except for the
//   pixels marked stale at one end (from the next or previous line: drawn
//   when the line is taken), and loses its generations (it was drawn for
//   another line's fetch).
// - unused_colors: a write of a DAC entry or the PEL mask changes the colour
//   tables alone: it moves gen() on but not shape_gen_, which every other
//   change moves with it. A text line shows only the rgb16 entries of its
//   cells' backgrounds and, when a dot of it shows a foreground, of their
//   foregrounds (LineTag::hues); a black line shows none. Such a line drawn
//   in a generation no older than shape_gen_ shows what it would show now
//   while none of its entries changed (rgb16_since_) after the colour
//   generation it was last found good in.
// - column_runs: a blit column reads a buffer in RAM (no time, no effect on
//   the adapter) and writes under one write path and one set of latches,
//   which none of its accesses changes; its writes are made at once up to
//   the next beam event that could see them (unseen_runs applies to the
//   stretch of offsets the column spans), and a write that would arm the
//   beam (the first change while unarmed) is made the single way. Armed and
//   into one plane, a column compares its writes only until the first that
//   changes memory and then stamps every block from its first byte to its
//   last: a stamp may fall on a block that did not change (a line is drawn
//   again, the same), never miss one that did. A stamp is always the epoch
//   of its time and the epoch only grows (a state copy copies the stamps and
//   their note, CpuSide::stamped_*, together), so blocks noted stamped in
//   the current epoch need no stamp again until the epoch moves on.
// - column_bands: while nothing services the beam (every access of the
//   columns, their Map Mask writes on the inline path among them, ends
//   before the next beam event) nothing sees the order of a blit's writes,
//   only their sum of time and the memory they leave; columns that write
//   distinct plane bytes (neighbouring planes, rows apart) leave the same
//   memory row by row as column by column. The same holds for a bitmap's
//   eight columns of one byte (pc::glyph_walk), whose stores all put one
//   colour: a row is then the colour merged under the byte's bits.
// - split_bands: while nothing but line starts falls due (no frame, no
//   stop), a line drawn meanwhile sees only the rows it fetches; the rows of
//   a band that no line starting before the band's end fetches (run_until
//   on the rows above and below) may be stored first, their time charged
//   where each column reaches them, while the rows those lines fetch go
//   column by column in their time order, each write as the single way
//   makes it. Their blocks' stamps may carry the band's first epoch instead
//   of a later one (unseen_runs).
// - inline_ports: a write of the sequencer or graphics controller index, of
//   the Map Mask or the Read Map Select while the index selects it, or of a
//   DAC entry's first or second byte changes the index, the Map Mask and its
//   lanes (CpuSide::write_map_mask), the Read Map Select and the read shift
//   (CpuSide::write_read_map) or the held DAC bytes (Dac::hold) and ends a
//   run of status polls, nothing else: no picture, no catch-up, no other
//   decoded path. While no beam event or
//   stop falls due, no trace records it and the power is on, the program's
//   inline path (pc/machine/port_access.h) makes it with the same effect.
// - library_loops: nothing but the machine's own single accesses changes
//   the bus's state (window, lanes, read shift, write and read paths, the
//   clock's next event, the stamps' epoch), so a loop of plain accesses may
//   keep it in locals, saved back before each access made the single way
//   and reloaded after it. Each access still tests its own window, path and
//   time, as the inline path does; only a power-off request from a signal
//   is seen at the next single access or loop rather than at once. A span's
//   row (pc::span_row) is made at once only when all of its accesses end
//   before the next beam event: none of them then needs the beam serviced;
//   a list of pixels (pc::plot_pixels) likewise up to the pixel whose OUT
//   and store would reach the event, which goes the single way.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/clock/clock.h"
#include "pc/machine/access.h"
#include "pc/machine/frame.h"
#include "pc/vga/attribute.h"
#include "pc/vga/crtc.h"
#include "pc/vga/dac.h"
#include "pc/vga/graphics.h"
#include "pc/vga/memory.h"
#include "pc/vga/scanout.h"
#include "pc/vga/sequencer.h"
#include "pc/vga/shortcuts.h"
#include "pc/vga/timing.h"

namespace pc {

// Receives each finished frame at the start of vertical retrace.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void frame_ready(const Frame& frame) = 0;
};

class Vga : public vga::CpuSide {
 public:
  Vga(Clock& clock, FrameSink& sink);
  ~Vga();
  Vga(const Vga&) = delete;

  // Takes every state of `other`: registers, memory, latches, beam, pictures
  // and caches, as if this adapter had run as it did. Keeps its own clock and
  // frame sink. For a machine's saved state (Machine::copy_state_from).
  void copy_state_from(const Vga& other);

  // Power-on state: all registers 0, memory and DAC cleared, beam at the
  // start of a frame at clock.now.
  void reset();

  // CPU side. Ports 3B0h-3DFh; the caller has charged the access time to the
  // clock and serviced the beam. Unmodelled ports read FFh, ignore writes.
  uint8_t port_read(uint16_t port);
  void port_write(uint16_t port, uint8_t value);

  // Display memory through the window of the graphics controller
  // Miscellaneous register (A0000h 128K or 64K, B0000h or B8000h 32K);
  // `offset` is relative to window_base().
  uint32_t window_base() const { return window_base_; }
  uint32_t window_size() const { return window_size_; }
  uint8_t mem_read(uint32_t offset) {
    polls_ = 0;
    return memory_.read(offset);
  }
  // A write that changes nothing is invisible: it neither catches the beam
  // up nor breaks a run of status polls.
  void mem_write(uint32_t offset, uint8_t value) {
    uint32_t* slot;
    uint32_t word;
    if (fast_write_) {
      // Plain unchained write, beam armed: one masked store and a flag.
      slot = plain_slot(offset);
      word = plain_word(*slot, value);
      if (word != *slot) plain_store(slot, word, offset);
      return;
    }
    if (plain_write_) {
      slot = plain_slot(offset);
      word = plain_word(*slot, value);
      if (word == *slot) return;
    } else if (!memory_.prepare_write(offset, value, slot, word)) {
      return;
    }
    before_change();
    *slot = word;
    changed_ = true;
    stamp(static_cast<uint32_t>(slot - memory_.planes()));
  }

  // Runs of string instructions (vga.cpp): `words` word stores of `value`
  // upward from `offset` (low byte first), or `bytes` byte copies from `src`
  // to `dst` (a read, then a write of what it read). Each makes at once the
  // leading accesses of the run that need no single-access handling and
  // returns their number (0 when the write path has no run of its own); the
  // caller charges their time, makes the next access the single way (it may
  // arm the beam) and goes on. The caller makes sure no beam event falls
  // within the accesses made here.
  uint32_t store_words(uint32_t offset, uint32_t words, uint16_t value);
  uint32_t copy_bytes(uint32_t src, uint32_t dst, uint32_t bytes);
  // Column copies (Machine::copy_column): whether byte writes go to plane
  // offset = window offset under the Map Mask alone (no chain-4, no
  // odd/even), the write rule (with latches() as its latches), and whether
  // the beam is armed, so that a write that changes memory needs nothing
  // but its store, its flag and its stamp (mem_write).
  bool unchained_write() const { return memory_.unchained_write(); }
  vga::WriteRule write_rule() const { return memory_.rule(); }
  const uint32_t* write_bytes() { return memory_.write_bytes(); }
  bool armed() const { return armed_; }

  // Time up to which a run writing window offsets [offset, offset + bytes)
  // can go on without servicing the beam: clock.next_event, or, when the
  // beam is armed only to draw lines that cannot show those offsets, the
  // frame's next retrace or end (the lines are then drawn later, from the
  // same registers and the same memory they show).
  Picos run_until(uint32_t offset, uint32_t bytes) const;

  // For a port wait that has just read `port` and tests its value AND `mask`
  // against `value`: the time up to which every further read gives the same
  // outcome (kNever: for ever). clock.now when that is not known (another
  // port, or the status_waits shortcut off).
  Picos status_holds_until(uint16_t port, uint8_t mask, uint8_t value) const;

  const Shortcuts& shortcuts() const { return shortcuts_; }
  void set_shortcuts(const Shortcuts& s) {
    shortcuts_ = s;
    scanout_.set_shortcuts(s.unchanged_lines, s.repeated_rows, s.moved_lines, s.unused_colors);
  }

  // Called by the machine whenever clock.now >= clock.next_event: advances
  // the beam, delivers the frame at the start of vertical retrace.
  void service();

  // --- Inspection (no time, no side effects) -------------------------------
  uint8_t plane_byte(uint32_t plane, uint32_t offset) const {
    return static_cast<uint8_t>(memory_.planes()[offset & 0xFFFFu] >> (8u * (plane & 3u)));
  }
  // Plane p in byte p of each word, offsets 0-65535.
  const uint32_t* planes() const { return memory_.planes(); }
  uint32_t latches() const { return memory_.latch(); }
  const vga::Sequencer& sequencer() const { return seq_; }
  const vga::Crtc& crtc() const { return crtc_; }
  const vga::GraphicsController& graphics() const { return gc_; }
  const vga::AttributeController& attribute() const { return attr_; }
  const vga::Dac& dac() const { return dac_; }
  uint8_t misc_output() const { return misc_; }
  // DAC entry i as 0x00RRGGBB (components widened to 8 bits), PEL mask aside.
  uint32_t dac_rgb(uint32_t i) const { return dac_.host_rgb(i); }
  std::array<uint32_t, 256> dac_rgb_table() const;
  const vga::Timing& timing() const { return timing_; }
  // Beam position at clock.now: scan line of the frame (0 = first shown)
  // and clock period within the line.
  uint32_t beam_line() const;
  uint32_t beam_dot() const;
  // Frames delivered since reset.
  uint64_t frame_count() const { return frames_; }
  // The pixels of the picture delivered last (Frame::rgb).
  const uint32_t* front_pixels() const;
  // 1 + the number (Frame::number) of the frame in whose period DAC entry
  // i's third byte was last written, whether or not it changed the colour;
  // 0: never since reset. While frame n is drawn an entry written in it has
  // stamp n + 1, which at its delivery equals frame_count().
  uint64_t dac_write_stamp(uint32_t i) const { return dac_stamps_[i & 0xFFu]; }
  // Start Address in force for the frame being shown.
  uint32_t shown_start() const { return start_; }
  // Time of the next vertical retrace start (frame delivery).
  Picos next_retrace() const;
  // Start of the next frame (its line 0).
  Picos next_frame_start() const { return frame_end_; }
  // Start of the beam's next scan line (after the frame's last line, the
  // next frame's line 0).
  Picos next_line_start() const;

  // --- The host's stop (the time controls) ---------------------------------
  // The picture as the monitor shows it now, mid-frame: this frame's scan
  // lines down to the beam's line (a line is fetched as it starts), the
  // last delivered frame's below; `lines` x `width` pixels into `out`.
  // First draws the lines the beam has passed, as the next display change
  // would: the frames delivered are the same.
  void picture_at_beam(std::vector<uint32_t>& out, uint32_t& width, uint32_t& lines);

 private:
  // Display side state changes: the beam is first caught up to clock.now.
  // The first change of a frame draws the lines the beam has passed and arms
  // the beam: from then on service() draws each line as it starts, so later
  // changes need no check of the clock.
  void before_change() {
    if (!armed_) arm();
  }
  void arm();
  void set_armed(bool armed) {
    armed_ = armed;
    fast_write_ = armed && memory_.plain_write();
  }
  void catch_up();
  void draw_to(uint32_t lines);
  // The display setup of the current state, decoded again after a change.
  const vga::DisplaySetup& setup();
  void rebuild_colors();
  // Rebuild of the CPU-side caches after a sequencer or GC write.
  void decode_memory();
  // New timing registers: the beam keeps its line and goes on at the new rate.
  void retime();
  void begin_frame(Picos t);
  void deliver();
  void schedule();
  uint8_t input_status();
  void skip_idle_polls(Picos change);
  // Time of beam position (line, dot) of this frame.
  Picos beam_time(uint32_t line, uint32_t dot) const;
  // The start of the first line from drawn_ on that fetches a word of
  // [start + rel, start + rel + bytes) (run_until; kNever: none; clock.now:
  // the next line to draw may).
  Picos first_line_fetching(uint32_t rel, uint32_t bytes) const;
  bool is_status_port(uint16_t port) const;
  void position(Picos t, uint32_t& line, uint32_t& dot) const;

  void write_sequencer(uint8_t value);
  void write_crtc(uint8_t value);
  void write_graphics(uint8_t value);
  void write_attribute(uint8_t value);
  void write_dac(uint8_t value);
  void write_misc(uint8_t value);
  void write_pel_mask(uint8_t value);
  bool colour_crtc() const { return (misc_ & 0x01) != 0; }

  // Member by member, for copy_state_from only: every member but the clock
  // and the sink is state, so that a member added later is copied too.
  Vga& operator=(const Vga&) = default;
  Clock* clock_;
  FrameSink* sink_;
  Shortcuts shortcuts_;

  // What the CPU wrote (the sequencer, graphics controller and DAC are
  // CpuSide::seq_, gc_ and dac_).
  vga::Crtc crtc_;
  vga::AttributeController attr_;
  uint8_t misc_ = 0;     // Miscellaneous Output
  uint8_t feature_ = 0;  // Feature Control
  vga::VideoMemory memory_;

  // Derived caches.
  vga::Timing timing_;
  std::array<uint32_t, 16> rgb16_{};
  std::array<uint32_t, 256> rgb256_{};
  vga::PaletteBytes rgb256_bytes_{};  // rgb256_ split, rebuilt with it
  bool colors_stale_ = true;
  vga::DisplaySetup setup_;
  uint64_t setup_gen_ = 0;    // display_gen_ of setup_
  uint32_t setup_shown_ = 0;  // shown_words(setup_), for run_until
  // Where setup_shown_ is not 0: the words a line fetches (and one more) and
  // the row of the last line, for first_line_fetching.
  uint32_t setup_line_words_ = 0;
  uint32_t setup_last_row_ = 0;
  static uint32_t shown_words(const vga::DisplaySetup& s);

  // Beam: line anchor_line_ of this frame began at anchor_time_.
  Picos anchor_time_ = 0;
  uint32_t anchor_line_ = 0;
  Picos retrace_ = 0;    // this frame's retrace start (delivery)
  Picos frame_end_ = 0;  // start of the next frame
  bool delivered_ = false;
  uint32_t start_ = 0;  // Start Address latched at retrace
  uint64_t frames_ = 0;
  std::array<uint64_t, 256> dac_stamps_{};
  Picos frame_time_ = 0;  // time of the last delivery

  // Drawing: lines [0, drawn_) of this frame are drawn; the next one starts
  // at catch_due_ (kNever when all are).
  uint32_t drawn_ = 0;
  Picos catch_due_ = 0;
  bool armed_ = false;      // lines are drawn as they start (changes are coming)
  uint64_t armed_gen_ = 0;  // gen() when the last line was drawn while armed
  // Generation of the displayed state: a change sets changed_ (a plain store
  // on the hot path), and gen() turns that into a new generation.
  // A change of the colour tables alone (a DAC entry, the PEL mask) sets
  // recolored_ instead: shape_gen_ is the last generation that changed
  // anything else.
  uint64_t gen_ = 1;
  uint64_t shape_gen_ = 1;
  bool recolored_ = false;
  uint64_t gen() {
    if (changed_) {
      ++gen_;
      shape_gen_ = gen_;
      changed_ = recolored_ = false;
    } else if (recolored_) {
      ++gen_;
      recolored_ = false;
    }
    return gen_;
  }
  // A change of registers, DAC or Start Address (not of memory).
  void display_changed() {
    changed_ = true;
    ++display_gen_;
  }
  // A change of the colours alone.
  void colors_changed() {
    recolored_ = true;
    ++display_gen_;
    colors_stale_ = true;
  }
  // Memory changes, block by block (vga::MemoryStamps): plane offset `off`
  // changed in the current epoch; the epoch moves on after each drawing.
  void stamp_range(uint32_t off, uint32_t words);
  vga::MemoryStamps memory_stamps() const {
    return {stamps_, epoch_, display_gen_, colors_gen_, shape_gen_, rgb16_since_.data()};
  }
  uint64_t colors_gen_ = 1;  // rebuilds of rgb16_ and rgb256_
  // The colors_gen_ of the rebuild that last changed each rgb16_ entry.
  std::array<uint64_t, 16> rgb16_since_{};
  uint64_t display_gen_ = 1;
  bool repeat_changed_ = false;  // Maximum Scan Line changed within this frame
  vga::Scanout scanout_;

  // Idle polling of Input Status 1.
  Picos last_poll_ = 0;
  Picos poll_step_ = 0;
  uint8_t last_status_ = 0;
  uint64_t poll_gen_ = 0;  // gen() at the last poll
  // Input Status 1 is status_ over [status_from_, status_until_) (none after
  // a new frame or new timing).
  uint8_t status_ = 0;
  Picos status_from_ = 0;
  Picos status_until_ = 0;
};

}  // namespace pc
