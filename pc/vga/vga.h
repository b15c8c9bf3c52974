// The VGA adapter: register files, four 64 KiB planes with their latches,
// and the beam that scans them out. This is the adapter's public face; the
// units behind it are declared in vga_units.h.
#pragma once

#include <cstdint>

#include "pc/clock/clock.h"
#include "pc/machine/frame.h"

namespace pc {

// Receives each finished frame at the start of vertical retrace.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void frame_ready(const Frame& frame) = 0;
};

class Vga {
 public:
  Vga(Clock& clock, FrameSink& sink);
  ~Vga();
  Vga(const Vga&) = delete;
  Vga& operator=(const Vga&) = delete;

  // Power-on state: all registers 0, memory cleared, beam at frame start.
  void reset();

  // CPU side. Ports are the adapter's I/O addresses (3C0h-3DFh); others are
  // never passed. The caller has already charged the access time to the
  // clock and serviced the beam.
  uint8_t port_read(uint16_t port);
  void port_write(uint16_t port, uint8_t value);

  // Display memory as the CPU sees it through the window the graphics
  // controller Miscellaneous register maps (A0000h 64K/128K, B0000h or
  // B8000h 32K). `offset` is relative to window_base().
  // Inline reads of fields the graphics controller keeps current: they sit
  // on the hot path of every memory access.
  uint32_t window_base() const { return window_base_; }
  uint32_t window_size() const { return window_size_; }
  uint8_t mem_read(uint32_t offset);
  void mem_write(uint32_t offset, uint8_t value);

  // Called by the machine whenever clock.now >= clock.next_event: advances
  // the beam, delivers the frame at the start of vertical retrace.
  void service();

 private:
  Clock& clock_;
  FrameSink& sink_;
  uint32_t window_base_ = 0xA0000;
  uint32_t window_size_ = 0x20000;
};

}  // namespace pc
