// The PCX loader's promises, checked on one file of the machine's current
// directory with every flag combination: shared by the fuzzer and the
// regression test of the files it found.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pcx_check {

// The standard mode: 320x200 unchained, work page 0, and a small clip
// rectangle (8, 4)-(71, 43), so that drawing costs little and clips often.
inline void set_display_state() {
  reset_display_state();
  gfx_init();
  set_write_planes(15);
  clip_x1 = 8;
  clip_y1 = 4;
  clip_x2 = 71;
  clip_y2 = 43;
}

namespace detail {

// Host views of conventional RAM, where the heap's blocks lie (a far block
// of n bytes does not pass its segment's end): fast checks, no bus time.
inline uint8_t* host_bytes(pc::FarPtr p) {
  return pc::g_machine->ram() + p.linear();
}

inline bool block_is(pc::FarPtr p, uint32_t n, uint8_t v) {
  const uint8_t* b = host_bytes(p);
  for (uint32_t i = 0; i < n; ++i) {
    if (b[i] != v) return false;
  }
  return true;
}

inline pc::FarPtr filled_block(uint32_t n, uint8_t v) {
  const pc::FarPtr p = pc::heap_alloc(n);
  if (!p.is_null()) std::memset(host_bytes(p), v, n);
  return p;
}

// Whether a display-memory write of `trace` left a non-zero pixel outside
// the clip rectangle of page 0. Display memory starts the call with pixels
// only inside it, and only a write changes it, so the words written are the
// only ones to look at (read from the planes, without bus traffic).
inline bool drawn_outside_clip(const pc::Trace& trace) {
  const uint32_t* planes = pc::g_machine->vga.planes();
  for (const pc::BusEvent& e : trace.events) {
    if (e.kind != pc::BusEvent::MemWrite8 && e.kind != pc::BusEvent::MemWrite16) continue;
    const int32_t bytes = e.kind == pc::BusEvent::MemWrite16 ? 2 : 1;
    for (int32_t k = 0; k < bytes; ++k) {
      // Unchained: the window offset is the plane offset.
      const uint32_t off = ((e.addr + k).linear() - 0xA0000u) & 0xFFFFu;
      for (uint32_t p = 0; p < 4; ++p) {
        if (((planes[off] >> (8 * p)) & 0xFF) == 0) continue;
        const int32_t x = static_cast<int32_t>(off % 80 * 4 + p);
        const int32_t y = static_cast<int32_t>(off / 80);
        if (x < clip_x1 || x > clip_x2 || y < clip_y1 || y > clip_y2) return true;
      }
    }
  }
  return false;
}

inline bool writes_memory(const pc::Trace& trace) {
  for (const pc::BusEvent& e : trace.events) {
    if (e.kind == pc::BusEvent::MemWrite8 || e.kind == pc::BusEvent::MemWrite16) return true;
  }
  return false;
}

// Idles the machine to just before the next vertical retrace, so that a
// load with flag 4 finds it at once instead of polling through a frame.
inline void near_retrace() {
  pc::Machine& m = *pc::g_machine;
  const pc::Picos due = m.vga.next_retrace();
  const pc::Picos lead = 4 * m.timing_.port_in;
  if (due > m.now() + lead) m.idle_until(due - lead);
}

}  // namespace detail

// Flag combinations to load a file with: all sixteen (the regression test),
// or four that between them use every flag and draw at every place (the
// fuzzer, which so tries more inputs a second: per input two retraces and
// three stores of the pixels instead of eight and nine).
inline constexpr uint16_t kEveryFlagSet[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr uint16_t kFewFlagSets[] = {1, 5, 11, 15};

// Loads `name` with flags 0, then with each of `flag_sets`, then into the
// caller's buffer; returns "" or the first promise broken. Leaves the heap as
// found.
inline std::string check_file(const char* name,
                              std::span<const uint16_t> flag_sets = kEveryFlagSet) {
  using detail::block_is;
  using detail::drawn_outside_clip;
  using detail::filled_block;
  using detail::near_retrace;
  using detail::writes_memory;
  constexpr uint32_t kGuard = 32;
  const uint32_t blocks = pc::g_machine->heap.blocks_in_use();
  static pc::Trace writes;  // its capacity kept from load to load
  writes.clear();
  int16_t w = 0x7777, h = 0x7777;
  pc::g_machine->start_trace(&writes);
  const int16_t first = load_pcx(name, 0, 0, &w, &h, nullptr, pc::FarPtr{}, 0);
  pc::g_machine->stop_trace();
  if (writes_memory(writes)) return "drawn without flag 1";
  if (first != 0) return "unexpected result";
  if (w == 0x7777 && h == 0x7777) return "sizes not written";
  // Width x height (signed): 1 to 65535 bytes can be stored.
  const int32_t product = int32_t{w} * h;
  const bool storable = product > 0 && product <= 0xFFFF;
  const uint32_t pixels = storable ? static_cast<uint32_t>(product) : 0;

  // Drawing combinations take turns at a plain, a clipped and two wrapping
  // places (x + column and y + row pass 32767).
  const int16_t places[][2] = {{0, 0}, {-5, 40}, {32760, 32765}, {-32768, -3}};
  for (const uint16_t flags : flag_sets) {
    const int16_t* at = (flags & 1) ? places[(flags >> 1) & 3] : places[0];
    int16_t w2 = 0x7777, h2 = 0x7777;
    pc::FarPtr buffer;
    const pc::FarPtr palette = filled_block(768 + kGuard, 0xA5);
    if (flags & 4) near_retrace();
    writes.clear();
    pc::g_machine->start_trace(&writes);
    const int16_t r = load_pcx(name, at[0], at[1], &w2, &h2, &buffer, palette, flags);
    pc::g_machine->stop_trace();
    if (r != first) return "result depends on the flags";
    if (!(flags & 1) && writes_memory(writes)) return "drawn without flag 1";
    if (drawn_outside_clip(writes)) return "drawn outside the clip rectangle";
    if (w2 != w || h2 != h) return "sizes depend on the flags";
    if (!block_is(palette + 768, kGuard, 0xA5)) return "palette copy overran";
    if ((flags & 8) && block_is(palette, 768, 0xA5)) return "palette not copied";
    if (!(flags & 8) && !block_is(palette, 768, 0xA5)) return "palette copied without flag 8";
    const bool should_store = (flags & 2) && storable;
    if (buffer.is_null() == should_store) return "buffer allocation wrong";
    pc::heap_free(buffer);
    pc::heap_free(palette);
    if (pc::g_machine->heap.blocks_in_use() != blocks) return "heap block leaked";
  }
  // The caller's buffer receives exactly width x height bytes.
  if (storable && pixels <= 0xFFFF - kGuard) {
    const pc::FarPtr block = filled_block(pixels + kGuard, 0xA5);
    pc::FarPtr buffer = block;
    if (!block.is_null()) {
      load_pcx(name, 0, 0, &w, &h, &buffer, pc::FarPtr{}, 2);
      const bool kept =
          buffer == block && block_is(block + static_cast<int32_t>(pixels), kGuard, 0xA5);
      pc::heap_free(block);
      if (!kept) return "caller's buffer overran";
    }
  }
  return "";
}

}  // namespace pcx_check
