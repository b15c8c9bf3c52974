// The platform as a DOS program sees it: port I/O, far memory, the video
// BIOS, the console keyboard, the far heap, files of its current directory,
// standard output and exit. Every call goes to the machine the program runs
// on (bind it with MachineScope). The library and the demonstration program
// reach the hardware through this header and nothing else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "pc/machine/machine.h"
#include "pc/memory/far_ptr.h"

namespace pc {

// The machine the program code runs on.
extern Machine* g_machine;

// Binds a machine for the lifetime of the scope (tests, front ends).
class MachineScope {
 public:
  explicit MachineScope(Machine& m) : previous_(g_machine) { g_machine = &m; }
  ~MachineScope() { g_machine = previous_; }
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

// --- Ports ---------------------------------------------------------------
inline uint8_t in8(uint16_t port) {
  return g_machine->port_in(port);
}
inline void out8(uint16_t port, uint8_t value) {
  g_machine->port_out8(port, value);
}
// Port waits, as a loop of in8 makes them (the same time, values and trace):
// read `port` until its value AND `mask` equals `value`, or while it does.
// Each returns the value that ended the loop.
inline uint8_t in8_until(uint16_t port, uint8_t mask, uint8_t value) {
  return g_machine->port_wait(port, mask, value, true);
}
inline uint8_t in8_while(uint16_t port, uint8_t mask, uint8_t value) {
  return g_machine->port_wait(port, mask, value, false);
}
// Word OUT: low byte to port, high byte to port + 1.
inline void out16(uint16_t port, uint16_t value) {
  g_machine->port_out16(port, value);
}

// --- Memory --------------------------------------------------------------
inline uint8_t peek8(FarPtr p) {
  return g_machine->read8(p);
}
inline void poke8(FarPtr p, uint8_t v) {
  g_machine->write8(p, v);
}
inline uint16_t peek16(FarPtr p) {
  return g_machine->read16(p);
}
inline void poke16(FarPtr p, uint16_t v) {
  g_machine->write16(p, v);
}
// String instructions, as rep stosw and rep movsb make them: the same
// memory, latches, time and trace as the loops of single accesses.
// `count` poke16 of `value` upward from `dst`.
inline void store_words(FarPtr dst, uint16_t count, uint16_t value) {
  g_machine->store_words(dst, count, value);
}
// `count` times poke8(dst, peek8(src)), both upward.
inline void copy_bytes(FarPtr src, FarPtr dst, uint16_t count) {
  g_machine->copy_bytes(src, dst, count);
}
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
inline uint8_t key_read() {
  return g_machine->key_read();
}
// Whether a key code is waiting; does not consume it.
inline bool key_waiting() {
  return g_machine->key_waiting();
}
// BIOS keyboard (int 16h): a blocking read of a whole key, scan code high
// and character low (0 for extended keys); and the key waiting, if any,
// without taking it.
inline uint16_t bios_key_read() {
  return g_machine->bios_key_read();
}
inline bool bios_key_peek(uint16_t& key) {
  return g_machine->bios_key_peek(key);
}
// The CPU idles until `ms` milliseconds of virtual time have passed (the
// beam runs and frames are delivered meanwhile).
inline void idle_ms(uint32_t ms) {
  g_machine->idle_until(g_machine->now() + Picos{ms} * (kPicosPerSecond / 1000));
}

// --- Far heap ------------------------------------------------------------
// A block of `bytes` bytes at offset 0 of its own segment, or null.
inline FarPtr heap_alloc(uint32_t bytes) {
  return g_machine->heap.alloc(bytes);
}
inline void heap_free(FarPtr block) {
  g_machine->heap.free(block);
}

// --- Program data segment ------------------------------------------------
// Static storage of the program in machine memory (its globals that the
// library walks through far pointers). Reset when a program starts.
FarPtr data_alloc(uint16_t bytes);

// --- Files, output, exit -------------------------------------------------
// fopen of `name` relative to the program's current directory. For
// reading only a regular file opens (a directory, FIFO or device does not,
// and the open never blocks); its reads end once the machine is powered off.
std::FILE* open_file(const char* name, const char* mode);
void console_write(std::string_view text);
// Ends the program with `status` (unwinds to the program runner).
[[noreturn]] void program_exit(int status);

}  // namespace pc
