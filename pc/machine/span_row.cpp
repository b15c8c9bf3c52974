// A span's row (pc.h): the Map Mask OUTs, the two edge bytes and the middle
// in word stores, as a planar library writes a horizontal span. Where all
// of it ends before the next beam event, with the beam armed and every
// access taking its plain path, the row is made here at once: the same
// register, memory and time effects in the same order, and no beam event
// between them to see any one of them apart. Anything else makes the
// accesses one by one.
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {

// A plain byte store with the beam armed (CpuSide::plain_store).
void store_byte(vga::CpuSide& w, uint32_t at, uint8_t value) {
  uint32_t* slot = w.plain_slot(at);
  const uint32_t word = w.plain_word(*slot, value);
  if (word != *slot) w.plain_store(slot, word, at);
}

}  // namespace

bool Machine::span_row_at_once(uint16_t seg, uint16_t l, uint16_t r, uint8_t left, uint8_t right,
                               uint8_t colour) {
  if (!config_.shortcuts.library_loops || !inline_ports || powered_off() || !vga.fast_write_) {
    return false;
  }
  // The segment and the row lie in the window without wrapping.
  const uint32_t start = uint32_t{seg} << 4;
  const uint32_t rel = start - vga.window_base_;
  if (start < vga.window_base_ || rel + 0xFFFFu >= vga.window_size_ || l >= r ||
      (rel & 0xFFFFu) + r > 0xFFFFu) {
    return false;
  }
  const uint32_t middle = r - l - 1u;
  const uint32_t bytes = 2u + (middle & 1u);
  const uint32_t words = middle / 2u;
  const Picos end = clock.now + 4 * Picos{timing_.port_out} + bytes * Picos{timing_.vram_write} +
                    words * Picos{timing_.vram_word};
  if (end >= clock.next_event) return false;
  vga::CpuSide& w = vga;
  const uint32_t from = (rel + l) & 0xFFFFu;
  const uint32_t to = (rel + r) & 0xFFFFu;
  w.seq_.index = vga::SeqReg::MapMask;
  w.write_map_mask(left);
  store_byte(w, from, colour);
  w.write_map_mask(right);
  store_byte(w, to, colour);
  w.write_map_mask(0x0F);
  uint32_t at = from + 1u;
  if (middle & 1u) store_byte(w, at++, colour);
  if (words != 0) store_armed(w, at, words, static_cast<uint16_t>(colour | colour << 8));
  w.polls_ = 0;
  clock.now = end;
  return true;
}

void span_row(uint16_t seg, uint16_t l, uint16_t r, uint8_t left, uint8_t right, uint8_t colour) {
  if (g_machine->span_row_at_once(seg, l, r, left, right, colour)) return;
  out8(vga::kSeqIndex, vga::SeqReg::MapMask);
  out8(vga::kSeqData, left);
  poke8(FarPtr(seg, l), colour);
  out8(vga::kSeqData, right);
  poke8(FarPtr(seg, r), colour);
  out8(vga::kSeqData, 0x0F);
  FarPtr at(seg, static_cast<uint16_t>(l + 1));
  const uint16_t middle = static_cast<uint16_t>(r - l - 1);
  if (middle & 1) {
    poke8(at, colour);
    at += 1;
  }
  store_words(at, static_cast<uint16_t>(middle / 2), static_cast<uint16_t>(colour | colour << 8));
}

}  // namespace pc
