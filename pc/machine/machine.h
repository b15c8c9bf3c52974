// The emulated PC: 1 MiB of real-mode memory, the port bus, the VGA, the
// keyboard buffer, the far heap and the virtual clock, wired together. Bus
// accesses are inline: they are the hot path of every drawing routine.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/clock/bus_timing.h"
#include "pc/clock/clock.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine/access.h"
#include "pc/machine/column_walk.h"
#include "pc/machine/config.h"
#include "pc/machine/glyph_walk.h"
#include "pc/machine/host.h"
#include "pc/machine/trace.h"
#include "pc/memory/far_ptr.h"
#include "pc/memory/heap.h"
#include "pc/memory/memory_map.h"
#include "pc/vga/vga.h"

namespace pc {

namespace column_copy {
struct Band;
enum class BandSource;
}  // namespace column_copy

// Thrown through the program when the host powers the machine off (window
// closed, run over); the program runner catches it.
struct PowerOff {};
// Thrown by the program's exit(status); the program runner catches it.
struct ProgramExit {
  int status;
};

class Machine final : public BusCore, public FrameSink {
 public:
  explicit Machine(const MachineConfig& config = {});
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  void set_host(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  // --- CPU side: memory -------------------------------------------------
  // Display memory costs bus time and goes through the adapter; RAM is free;
  // ROM ignores writes; unmapped addresses read FFh.
  uint8_t read8(FarPtr p) {
    const uint32_t lin = p.linear();
    if (in_vga_window(lin)) {
      tick(timing_.vram_read);
      const uint8_t v = vga.mem_read(lin - vga.window_base());
      if (trace_ && trace_->memory) record({BusEvent::MemRead8, 0, p, v});
      return v;
    }
    return read_plain(lin);
  }
  void write8(FarPtr p, uint8_t v) {
    const uint32_t lin = p.linear();
    if (in_vga_window(lin)) {
      tick(timing_.vram_write);
      if (trace_ && trace_->memory) record({BusEvent::MemWrite8, 0, p, v});
      vga.mem_write(lin - vga.window_base(), v);
      return;
    }
    write_plain(lin, v);
  }
  // Words are little-endian; the second byte comes from offset + 1 of the
  // same segment (offset FFFFh wraps to 0000h).
  uint16_t read16(FarPtr p);
  void write16(FarPtr p, uint16_t v);

  // String instructions (string_ops.cpp), equal in every respect (memory,
  // latches, time, beam, trace) to the loops of single accesses they stand
  // for; offsets wrap within each segment.
  // rep stosw: `count` write16 of `value` upward from `dst`.
  void store_words(FarPtr dst, uint16_t count, uint16_t value);
  // rep movsb: `count` times write8(dst, read8(src)), both upward.
  void copy_bytes(FarPtr src, FarPtr dst, uint16_t count);

  // A blit's column (column_copy.cpp), equal in every respect to its loop:
  // `count` times v = read8(src), write8(dst, v) unless v is 0 and
  // `skip_zero`, src.off walked on by `walk`, dst.off += dst_step. Returns
  // the source offset after the last step.
  uint16_t copy_column(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step, uint16_t count,
                       bool skip_zero);
  // A blit's columns (ColumnBlit): the loop of copy_column and its Map Mask
  // writes (pc::out8: under this machine's MachineScope), with the checks
  // and the walk's dispatch made once for the blit where they cannot change.
  void copy_columns(const ColumnBlit& blit);

  // The library's pixel columns (pixel_columns.cpp), each equal in every
  // respect to its loop of single accesses:
  // `count` times write8(dst, value), dst.off += step;
  void store_column(FarPtr dst, uint16_t step, uint16_t count, uint8_t value);
  // `rows` times: set = read8(src) & bit; `repeat` times { write8(dst,
  // value) if set; dst.off += dst_step }; src.off += src_step;
  void glyph_column(FarPtr src, uint16_t src_step, uint8_t bit, FarPtr dst, uint16_t dst_step,
                    uint16_t rows, uint16_t repeat, uint8_t value);
  // `count` times write8(dst, read8(src)), src.off += src_step, dst.off +=
  // dst_step.
  void read_column(FarPtr src, uint16_t src_step, FarPtr dst, uint16_t dst_step, uint16_t count);
  // A bitmap's columns (GlyphWalk): its glyph_column calls and Map Mask
  // writes (pc::out8) in their order.
  void glyph_walk(const GlyphWalk& walk);
  // A span's row (pc::span_row, span_row.cpp) made at once where that
  // equals making its accesses one by one; returns whether it was.
  bool span_row_at_once(uint16_t seg, uint16_t l, uint16_t r, uint8_t left, uint8_t right,
                        uint8_t colour);
  // The first entries of a list of pixels (pc::plot_pixels,
  // plot_pixels.cpp) made at once where that equals making their accesses
  // one by one, up to the first pixel whose accesses reach the next beam
  // event; returns how many entries were made.
  uint32_t plot_pixels_at_once(uint16_t src_seg, const uint16_t* src_offs, uint16_t dst_seg,
                               const uint16_t* dst_offs, uint32_t n, uint8_t mask);

  // --- CPU side: ports ----------------------------------------------------
  uint8_t port_in(uint16_t port);
  // A loop of port_in(port) that ends at the first value whose AND with
  // `mask` equals `value` (`until`) or differs from it (not `until`);
  // returns that last value. Equal to the loop in time, values, beam and
  // trace: reads that cannot end it are made at once where the adapter
  // knows how long the value holds (Input Status 1).
  uint8_t port_wait(uint16_t port, uint8_t mask, uint8_t value, bool until);
  void port_out8(uint16_t port, uint8_t v);
  // An x86 word OUT: low byte to port, high byte to port + 1.
  void port_out16(uint16_t port, uint16_t v);

  // --- Time -----------------------------------------------------------------
  void tick(Picos cost) {
    clock.now += cost;
    if (clock.now >= clock.next_event) service();
    if (powered_off()) throw PowerOff{};
  }
  // The CPU idles until `t`: the beam runs and frames are delivered.
  void idle_until(Picos t);
  Picos now() const { return clock.now; }
  // Calls host()->stop(*this) once, at the first bus access (or moment of
  // idle_until) at or after virtual time `t`; kNever cancels. For a host
  // that holds the machine mid-frame (a scan-line step). A later call
  // replaces the stop.
  void stop_at(Picos t);

  // --- Keyboard (console) ---------------------------------------------------
  // Blocking read of one key code, no echo; extended keys as 0 then scan.
  uint8_t key_read();
  // Whether a key code is waiting; does not consume it.
  bool key_waiting();
  // How many times key_waiting() (or bios_key_peek) found no key: a host
  // tells from it that the program polls for a key it has not got.
  uint64_t empty_key_polls() const { return empty_key_polls_; }
  // The BIOS keyboard service (int 16h): AH=00h, a blocking read of a whole
  // key (scan code high, character low); AH=01h, the key waiting, if any,
  // left in the buffer.
  uint16_t bios_key_read();
  bool bios_key_peek(uint16_t& key);

  // --- Host ---------------------------------------------------------------
  // Ends the program at its next bus access or key call (PowerOff). Safe to
  // call from a signal handler (a lock-free atomic store, BusCore), so a
  // host's stop request reaches a program that never returns to the host.
  void power_off() { set_power_off(true); }
  void console_write(std::string_view text);

  // --- Saved state ----------------------------------------------------------
  // Makes this machine's state a copy of `other`'s: memory, adapter,
  // keyboard, heap, clock and frames, exactly, as if this machine had run as
  // `other` did. Its host, trace and configuration stay its own (`other`
  // should have the same configuration). A machine kept aside as a copy and
  // copied back is a saved state, cheaper than a new start-up.
  void copy_state_from(const Machine& other);

  // --- Inspection -----------------------------------------------------------
  void start_trace(Trace* trace) {
    trace_ = trace;
    update_access();
  }
  void stop_trace() {
    trace_ = nullptr;
    update_access();
  }
  // Host-side view of conventional RAM and ROM (no time, no trace).
  uint8_t* ram() { return ram_.get(); }
  uint64_t frames_delivered() const { return frames_; }
  const Frame* last_frame() const { return frames_ ? &last_frame_ : nullptr; }

  // The clock and the inline path of the program's byte accesses (pc.h)
  // are the BusCore's.
  BusTiming timing_;
  Vga vga;
  Keyboard keyboard;
  FarHeap heap;

 private:
  void frame_ready(const Frame& frame) override;
  // The beam's events that fell due, then the host's stop if it did.
  void service() {
    vga.service();
    if (clock.now >= clock.stop) reach_stop();
  }
  void reach_stop();
  bool in_vga_window(uint32_t lin) const { return lin - vga.window_base() < vga.window_size(); }
  uint8_t read_plain(uint32_t lin) const {
    return lin >= kRamTop && lin < kRomBase ? 0xFF : ram_[lin];
  }
  void write_plain(uint32_t lin, uint8_t v) {
    if (lin < kRamTop) ram_[lin] = v;
  }
  // A byte of a word access: no time charged, nothing traced.
  uint8_t read_part(uint32_t lin) {
    return in_vga_window(lin) ? vga.mem_read(lin - vga.window_base()) : read_plain(lin);
  }
  void write_part(uint32_t lin, uint8_t v) {
    if (in_vga_window(lin)) {
      vga.mem_write(lin - vga.window_base(), v);
    } else {
      write_plain(lin, v);
    }
  }
  // Accesses of a run, each of `size` bytes upward from `p` and costing
  // `cost`, that lie in the window before the segment's or the window's end
  // and end before the next beam event that matters to them (at most
  // `count`): for writes, the adapter's run_until.
  uint32_t window_run(FarPtr p, uint32_t count, uint32_t size, Picos cost, bool writes) const;
  // The loop of copy_column, access by access; and its runs, where the
  // source lies in RAM and the destination segment in the window: the whole
  // column at once in the common case, else by pieces between beam events.
  uint16_t copy_column_singly(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step,
                              uint16_t count, bool skip_zero);
  template <class Walk, bool kSkipZero>
  uint16_t copy_column_runs(FarPtr src, Walk walk, FarPtr dst, uint16_t dst_step, uint16_t count);
  template <class Walk, bool kSkipZero>
  void copy_columns_as(const ColumnBlit& blit, const Walk walk);
  // Where a blit's loop of columns stands: the next column's source and
  // screen byte, the plane byte and the source accumulator.
  struct ColumnsAt {
    FarPtr src, dst;
    uint8_t bits;
    int16_t acc;
    bool serviced = false;                     // a band let the beam be serviced (split_bands)
    uint32_t split_top = 0, split_bottom = 0;  // the last split's rows in between
  };
  // Up to `left` columns of the blit from `at` as one band (column_blit.cpp)
  // whose writes need no service of the beam before `until` (run_until);
  // returns how many it made (0: none, `at` as it was) and moves `at` on.
  template <class Walk, bool kSkipZero>
  int16_t copy_column_band(const ColumnBlit& blit, const Walk& walk, ColumnsAt& at, int16_t left,
                           Picos until);
  // A band that the beam reaches (split_bands, column_blit.cpp): its rows
  // [top, bottom) that lines starting before `end` may fetch, and the band
  // made so; worth it where kSplitGain rows or more lie outside them.
  static constexpr uint32_t kSplitGain = 8;
  bool split_rows(int64_t p_first, ptrdiff_t p_step, int32_t plane, uint32_t width, uint32_t count,
                  Picos end, uint32_t& top, uint32_t& bottom) const;
  template <class Walk, bool kSkipZero>
  void split_band(const ColumnBlit& blit, const Walk& walk, const ColumnsAt& at,
                  const column_copy::Band& band, column_copy::BandSource source,
                  const uint16_t* src_at, uint32_t n, uint32_t top, uint32_t bottom);
  template <class Walk, bool kSkipZero>
  void split_middle(const uint8_t* buffer, uint16_t s, Walk walk, FarPtr dst, uint16_t dst_step,
                    uint32_t rows);
  // Whether the program's write of the Map Mask through `port` has the
  // inline path's effect (port_access.h) wherever no beam event falls due:
  // the sequencer's data port on this machine's bus, its index at the Map
  // Mask, the inline path on.
  bool mask_write_inline(uint16_t port) const;
  template <class Walk, bool kSkipZero>
  uint16_t copy_column_pieces(FarPtr src, Walk walk, FarPtr dst, uint16_t dst_step, uint16_t count);
  // After a lane loop's `writes` stores down plane offsets p to p_last: their
  // time, the blocks between stamped if any store changed memory, and the
  // trace's count (column_copy.cpp, column_blit.cpp).
  inline void lane_column_done(uint32_t writes, Picos cost, bool changed, uint32_t p,
                               uint32_t p_last);
  struct ColumnBus;
  template <bool kUnit>
  void glyph_walk_as(const GlyphWalk& walk);
  void record(const BusEvent& e) { trace_->add(e); }
  // Whether every access must be made singly, to be recorded in order.
  bool tracing_each() const { return trace_ != nullptr && trace_->keep_events; }
  void update_access() {
    traced = trace_ != nullptr;
    inline_ports = !traced && config_.shortcuts.inline_ports;
  }
  void load_rom();
  // Returns once a key code is waiting, the host asked to deliver one.
  void wait_for_key();

  // A member added here that a run changes is copied by copy_state_from.
  MachineConfig config_;
  Host* host_ = nullptr;
  Trace* trace_ = nullptr;
  std::unique_ptr<uint8_t[]> ram_;
  uint64_t frames_ = 0;
  uint64_t empty_key_polls_ = 0;
  Frame last_frame_{};
};

// `words` plain word stores of `value` (low byte first) at plane offsets
// [off, off + 2 x words), which do not wrap, with the beam armed
// (CpuSide::fast_write_): the stores, and the flag and stamps of a change
// (string_ops.cpp). Kept out of line: inlined, its loops are not vectorised.
__attribute__((noinline)) void store_armed(vga::CpuSide& w, uint32_t off, uint32_t words,
                                           uint16_t value);

}  // namespace pc
