// The platform as a DOS program sees it: port I/O, far memory, the video
// BIOS, the console keyboard, the far heap, files of its current directory,
// standard output and exit. Every call goes to the machine the program runs
// on (bind it with MachineScope). The library and the demonstration program
// reach the hardware through this header and nothing else.
#pragma once

#include <cstdint>
#include <cstdio>

#include "pc/machine/access.h"
#include "pc/machine/column_walk.h"
#include "pc/machine/glyph_walk.h"
#include "pc/machine/port_access.h"
#include "pc/memory/far_ptr.h"

namespace pc {

class Machine;

// The machine the program code runs on, and its inline access path.
extern Machine* g_machine;
extern BusCore* g_bus;

// Binds a machine for the lifetime of the scope (tests, front ends).
class MachineScope {
 public:
  explicit MachineScope(Machine& m);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
  BusCore* previous_bus_;
};

// --- Ports ---------------------------------------------------------------
// Writes inline where they can (port_access.h); the machine's full path
// otherwise.
uint8_t in8(uint16_t port);
void out8_full(uint16_t port, uint8_t value);
inline void out8(uint16_t port, uint8_t value) {
  if (!inline_out8(*g_bus, port, value)) out8_full(port, value);
}
// Port waits, as a loop of in8 makes them (the same time, values and trace):
// read `port` until its value AND `mask` equals `value`, or while it does.
// Each returns the value that ended the loop.
uint8_t in8_until(uint16_t port, uint8_t mask, uint8_t value);
uint8_t in8_while(uint16_t port, uint8_t mask, uint8_t value);
// Word OUT: low byte to port, high byte to port + 1.
void out16_full(uint16_t port, uint16_t value);
inline void out16(uint16_t port, uint16_t value) {
  if (!inline_out16(*g_bus, port, value)) out16_full(port, value);
}

// --- Memory --------------------------------------------------------------
// Display memory and RAM, inline where the access takes the plain path
// (access.h); the machine's full path otherwise.
uint8_t peek8_full(FarPtr p);
void poke8_full(FarPtr p, uint8_t v);
inline uint8_t peek8(FarPtr p) {
  uint8_t v;
  return inline_read8(*g_bus, p, v) ? v : peek8_full(p);
}
inline void poke8(FarPtr p, uint8_t v) {
  if (!inline_write8(*g_bus, p, v)) poke8_full(p, v);
}
uint16_t peek16_full(FarPtr p);
inline uint16_t peek16(FarPtr p) {
  uint16_t v;
  return inline_read16(*g_bus, p, v) ? v : peek16_full(p);
}
void poke16(FarPtr p, uint16_t v);
// peek16(at), its value dropped (it loads the latches), then poke8(at, v):
// inline as one step where it can (access.h), else the two one by one.
void read_store_apart(FarPtr at, uint8_t v);
inline void read_store(FarPtr at, uint8_t v) {
  if (!inline_read_store(*g_bus, at, v)) read_store_apart(at, v);
}
// String instructions, as rep stosw and rep movsb make them: the same
// memory, latches, time and trace as the loops of single accesses.
// `count` poke16 of `value` upward from `dst`.
void store_words(FarPtr dst, uint16_t count, uint16_t value);
// `count` times poke8(dst, peek8(src)), both upward.
void copy_bytes(FarPtr src, FarPtr dst, uint16_t count);
// A blit's inner loop, `count` times:
//   v = peek8(src); if (v != 0 || !skip_zero) poke8(dst, v);
//   src.off walks on (ColumnWalk), dst.off += dst_step;
// the same memory, latches, time and trace as that loop. Returns the
// source offset after the last step.
uint16_t copy_column(FarPtr src, ColumnWalk walk, FarPtr dst, uint16_t dst_step, uint16_t count,
                     bool skip_zero);
// A blit's loop of columns (ColumnBlit): its copy_column calls and Map Mask
// writes in their order, with the same memory, ports, time and trace.
void copy_columns(const ColumnBlit& blit);
// A library's columns down the screen, each with the same memory, latches,
// time and trace as its loop:
// `count` times poke8(dst, value), dst.off += step;
void store_column(FarPtr dst, uint16_t step, uint16_t count, uint8_t value);
// `rows` times: set = (peek8(src) & bit) != 0; `repeat` times
// { if (set) poke8(dst, value); dst.off += dst_step; } src.off += src_step;
void glyph_column(FarPtr src, uint16_t src_step, uint8_t bit, FarPtr dst, uint16_t dst_step,
                  uint16_t rows, uint16_t repeat, uint8_t value);
// `count` times poke8(dst, peek8(src)), src.off += src_step, dst.off += dst_step.
void read_column(FarPtr src, uint16_t src_step, FarPtr dst, uint16_t dst_step, uint16_t count);
// A bitmap's loop of columns (GlyphWalk): its glyph_column calls and Map
// Mask writes in their order, with the same memory, ports, time and trace.
void glyph_walk(const GlyphWalk& walk);
// A span's row from offset l on to r (16-bit wraps) of segment `seg`:
//   out8(kSeqIndex, MapMask); out8(kSeqData, left); poke8(seg:l, colour);
//   out8(kSeqData, right); poke8(seg:r, colour); out8(kSeqData, 0Fh);
//   the middle from l + 1: one poke8 first when its length is odd, then
//   store_words of the colour twice;
// with the same memory, ports, time and trace as those calls.
void span_row(uint16_t seg, uint16_t l, uint16_t r, uint8_t left, uint8_t right, uint8_t colour);
// One planar pixel: out16(kSeqIndex, MapMask | mask << 8), then poke8(at, v),
// inline as one step where it can (port_access.h), else the two one by one.
void plot8_apart(FarPtr at, uint8_t mask, uint8_t v);
inline void plot8(FarPtr at, uint8_t mask, uint8_t v) {
  if (!inline_plot(*g_bus, at, mask, v)) plot8_apart(at, mask, v);
}
// A list of pixels of one plane, for i from 0 below n:
//   v = peek8(src_seg, src_offs[i]); if (v != 0) plot8(dst_seg:dst_offs[i], mask, v);
// with the same memory, ports, time and trace as those calls.
void plot_pixels(uint16_t src_seg, const uint16_t* src_offs, uint16_t dst_seg,
                 const uint16_t* dst_offs, uint32_t n, uint8_t mask);
inline uint8_t peek8(uint16_t seg, uint16_t off) {
  return peek8(FarPtr(seg, off));
}
inline void poke8(uint16_t seg, uint16_t off, uint8_t v) {
  poke8(FarPtr(seg, off), v);
}
inline uint16_t peek16(uint16_t seg, uint16_t off) {
  return peek16(FarPtr(seg, off));
}
inline void poke16(uint16_t seg, uint16_t off, uint16_t v) {
  poke16(FarPtr(seg, off), v);
}

// --- BIOS ----------------------------------------------------------------
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
};
// Interrupt 10h: AX=1A00h display combination (BL), AH=00h set mode AL.
void video_bios(Regs& regs);

// --- Console keyboard ----------------------------------------------------
// Blocking read of one key code without echo; an extended key gives 0 and
// then its scan code.
uint8_t key_read();
// Whether a key code is waiting; does not consume it.
bool key_waiting();
// BIOS keyboard (int 16h): a blocking read of a whole key, scan code high
// and character low (0 for extended keys); and the key waiting, if any,
// without taking it.
uint16_t bios_key_read();
bool bios_key_peek(uint16_t& key);
// The CPU idles until `ms` milliseconds of virtual time have passed (the
// beam runs and frames are delivered meanwhile).
void idle_ms(uint32_t ms);

// --- Far heap ------------------------------------------------------------
// A block of `bytes` bytes at offset 0 of its own segment, or null.
FarPtr heap_alloc(uint32_t bytes);
void heap_free(FarPtr block);

// --- Program data segment ------------------------------------------------
// Static storage of the program in machine memory (its globals that the
// library walks through far pointers). Reset when a program starts.
FarPtr data_alloc(uint16_t bytes);

// --- Files, output, exit -------------------------------------------------
// fopen of `name` relative to the program's current directory. For
// reading only a regular file opens (a directory, FIFO or device does not,
// and the open never blocks); its reads end once the machine is powered off.
std::FILE* open_file(const char* name, const char* mode);
// Writes the NUL-terminated `text` to standard output.
void console_write(const char* text);
// Ends the program with `status` (unwinds to the program runner).
[[noreturn]] void program_exit(int status);

}  // namespace pc
