// Machine wiring: power-on, word accesses, the port bus, idling, the console.
#include "pc/machine/machine.h"

#include <cstdio>
#include <cstring>

#include "pc/bios/video_bios.h"
#include "pc/pc.h"
#include "pc/rom/font_rom.h"

namespace pc {

namespace {

// The VGA decodes 3B0h-3DFh (mono or colour CRTC addresses by its Misc I/O
// select); every other port is open bus.
constexpr bool is_vga_port(uint16_t port) {
  return port >= 0x3B0 && port <= 0x3DF;
}

}  // namespace

Machine::Machine(const MachineConfig& config)
    : timing_(scaled_timing(config.bus, config.speed)),
      vga(clock, *this),
      heap(kHeapSeg, config.heap_bytes),
      config_(config),
      ram_(new uint8_t[kAddressSpace]()) {
  vga.set_shortcuts(config.shortcuts);
  load_rom();
  read_cost = timing_.vram_read;
  write_cost = timing_.vram_write;
  word_cost = timing_.vram_word;
  out_cost = timing_.port_out;
  ram_bytes = ram_.get();
  vga_side = &vga;
  vga.bus_ = this;
  window_base = vga.window_base();
  window_size = vga.window_size();
  update_access();
  // Power-on self test leaves the adapter in text mode 03h.
  bios_set_mode(*this, 0x03);
}

Machine::~Machine() = default;

void Machine::load_rom() {
  std::memcpy(ram_.get() + (uint32_t{kRomSeg} << 4) + kFont8x8Off, kFont8x8, sizeof kFont8x8);
  std::memcpy(ram_.get() + (uint32_t{kRomSeg} << 4) + kFont8x16Off, kFont8x16, sizeof kFont8x16);
  // Interrupt vector 43h: offset word, then segment word.
  uint8_t* vec = ram_.get() + 4u * kVectorFont8x8;
  vec[0] = static_cast<uint8_t>(kFont8x8Off);
  vec[1] = static_cast<uint8_t>(kFont8x8Off >> 8);
  vec[2] = static_cast<uint8_t>(kRomSeg);
  vec[3] = static_cast<uint8_t>(kRomSeg >> 8);
}

void Machine::copy_state_from(const Machine& other) {
  if (this == &other) return;
  // Every member that a run changes; config_, host_ and trace_ are not state.
  clock = other.clock;
  timing_ = other.timing_;
  vga.copy_state_from(other.vga);
  keyboard = other.keyboard;
  heap = other.heap;
  // Conventional RAM; the ROM above it is the same on every machine and
  // never written.
  std::memcpy(ram_.get(), other.ram_.get(), kRamTop);
  set_power_off(other.powered_off());
  window_base = vga.window_base();
  window_size = vga.window_size();
  frames_ = other.frames_;
  empty_key_polls_ = other.empty_key_polls_;
  last_frame_ = other.last_frame_;
  if (frames_ != 0) last_frame_.rgb = vga.front_pixels();
}

uint16_t Machine::read16(FarPtr p) {
  const uint32_t lo = p.linear();
  const uint32_t hi = (p + 1).linear();
  const bool vram = in_vga_window(lo) || in_vga_window(hi);
  // One bus transfer; the adapter sees two byte reads.
  if (vram) tick(timing_.vram_word);
  const uint16_t v = static_cast<uint16_t>(read_part(lo) | (read_part(hi) << 8));
  if (vram && trace_ && trace_->memory) record({BusEvent::MemRead16, 0, p, v});
  return v;
}

void Machine::write16(FarPtr p, uint16_t v) {
  const uint32_t lo = p.linear();
  const uint32_t hi = (p + 1).linear();
  const bool vram = in_vga_window(lo) || in_vga_window(hi);
  if (vram) {
    tick(timing_.vram_word);
    if (trace_ && trace_->memory) record({BusEvent::MemWrite16, 0, p, v});
  }
  write_part(lo, static_cast<uint8_t>(v));
  write_part(hi, static_cast<uint8_t>(v >> 8));
}

uint8_t Machine::port_in(uint16_t port) {
  tick(timing_.port_in);
  const uint8_t v = is_vga_port(port) ? vga.port_read(port) : 0xFF;
  if (trace_) record({BusEvent::PortIn, port, {}, v});
  return v;
}

uint8_t Machine::port_wait(uint16_t port, uint8_t mask, uint8_t value, bool until) {
  const Picos step = timing_.port_in;
  for (;;) {
    const uint8_t v = port_in(port);
    if (((v & mask) == value) == until) return v;
    if (tracing_each() || step == 0) continue;
    // Every read before `holds` has the same outcome and goes on; so
    // does every read before the next beam event, which the read that passes
    // it services. Time moves on over those reads at once.
    const Picos holds = vga.status_holds_until(port, mask, value);
    const Picos limit = holds < clock.next_event ? holds : clock.next_event;
    if (limit <= clock.now + step) continue;
    const Picos reads = (limit - clock.now - 1) / step;
    clock.now += reads * step;
  }
}

void Machine::port_out8(uint16_t port, uint8_t v) {
  tick(timing_.port_out);
  if (trace_) record({BusEvent::PortOut8, port, {}, v});
  if (is_vga_port(port)) vga.port_write(port, v);
}

void Machine::port_out16(uint16_t port, uint16_t v) {
  tick(timing_.port_out);
  if (trace_) record({BusEvent::PortOut16, port, {}, v});
  const uint16_t high_port = static_cast<uint16_t>(port + 1);
  if (is_vga_port(port)) vga.port_write(port, static_cast<uint8_t>(v));
  if (is_vga_port(high_port)) vga.port_write(high_port, static_cast<uint8_t>(v >> 8));
}

void Machine::idle_until(Picos t) {
  while (clock.now < t) {
    clock.now = clock.next_event < t ? clock.next_event : t;
    if (clock.now >= clock.next_event) service();
    if (powered_off()) throw PowerOff{};
  }
}

void Machine::stop_at(Picos t) {
  clock.stop = t;
  // An earlier event stays: when it comes, the adapter schedules again
  // from the new stop.
  if (t < clock.next_event) clock.next_event = t;
}

void Machine::reach_stop() {
  clock.stop = kNever;
  // Nothing else is due (the adapter was just serviced): it schedules its
  // own next event again.
  vga.service();
  if (host_ != nullptr) host_->stop(*this);
}

bool Machine::key_waiting() {
  // A BIOS keyboard status call takes about as long as a port access.
  tick(timing_.port_in);
  const bool waiting = keyboard.code_waiting();
  if (!waiting) ++empty_key_polls_;
  return waiting;
}

uint8_t Machine::key_read() {
  tick(timing_.port_in);
  wait_for_key();
  return keyboard.take_code();
}

uint16_t Machine::bios_key_read() {
  tick(timing_.port_in);
  wait_for_key();
  return keyboard.take_key();
}

bool Machine::bios_key_peek(uint16_t& key) {
  tick(timing_.port_in);
  const bool waiting = keyboard.peek_key(key);
  if (!waiting) ++empty_key_polls_;
  return waiting;
}

void Machine::wait_for_key() {
  while (!keyboard.code_waiting()) {
    // Nobody can type on a machine without a host.
    if (host_ == nullptr) throw PowerOff{};
    host_->wait_key(*this);
    if (powered_off()) throw PowerOff{};
  }
}

void Machine::console_write(std::string_view text) {
  if (host_ != nullptr) {
    host_->console_output(text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

void Machine::frame_ready(const Frame& frame) {
  last_frame_ = frame;
  ++frames_;
  if (host_ != nullptr) host_->frame(*this, frame);
}

// The program's port and memory calls (pc.h) that are not inline: defined
// beside the machine's own, so that each compiles to the machine's code and
// not to one call more.
uint8_t in8(uint16_t port) {
  return g_machine->port_in(port);
}
void out8_full(uint16_t port, uint8_t value) {
  g_machine->port_out8(port, value);
}
uint8_t in8_until(uint16_t port, uint8_t mask, uint8_t value) {
  return g_machine->port_wait(port, mask, value, true);
}
uint8_t in8_while(uint16_t port, uint8_t mask, uint8_t value) {
  return g_machine->port_wait(port, mask, value, false);
}
void out16_full(uint16_t port, uint16_t value) {
  g_machine->port_out16(port, value);
}

uint8_t peek8_full(FarPtr p) {
  return g_machine->read8(p);
}
void poke8_full(FarPtr p, uint8_t v) {
  g_machine->write8(p, v);
}
uint16_t peek16_full(FarPtr p) {
  return g_machine->read16(p);
}
void poke16(FarPtr p, uint16_t v) {
  g_machine->write16(p, v);
}
void read_store_apart(FarPtr at, uint8_t v) {
  peek16(at);
  poke8(at, v);
}
void plot8_apart(FarPtr at, uint8_t mask, uint8_t v) {
  out16(vga::kSeqIndex, static_cast<uint16_t>(vga::SeqReg::MapMask | mask << 8));
  poke8(at, v);
}

}  // namespace pc
