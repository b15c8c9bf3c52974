// BIOS type-ahead buffer and console key codes.
#include "pc/keyboard/keyboard.h"

namespace pc {

// Queues keys in a ring and hands them out as whole words or as console codes. push writes at
// tail_ and the take methods advance head_; equal indexes mean empty, so one slot stays unused.
bool Keyboard::push(uint8_t ascii, uint8_t scan_code) {
  const int next = (tail_ + 1) % kSlots;
  if (next == head_) return false;
  ring_[tail_] = static_cast<uint16_t>((scan_code << 8) | ascii);
  tail_ = next;
  return true;
}

void Keyboard::clear() {
  head_ = tail_ = 0;
  pending_scan_ = 0;
}

uint8_t Keyboard::take_code() {
  if (pending_scan_ != 0) {
    const uint8_t code = pending_scan_;
    pending_scan_ = 0;
    return code;
  }
  if (buffer_empty()) return 0;
  const uint16_t key = ring_[head_];
  head_ = (head_ + 1) % kSlots;
  const uint8_t ascii = static_cast<uint8_t>(key & 0xFF);
  // An extended key has character code 0 (or E0h on enhanced keyboards).
  if (ascii == 0 || ascii == 0xE0) {
    // The key has already left the ring, so its scan code survives only here until the next take
    // or clear.
    pending_scan_ = static_cast<uint8_t>(key >> 8);
    return 0;
  }
  return ascii;
}

bool Keyboard::peek_key(uint16_t& key) const {
  if (pending_scan_ != 0) {
    // After take_code returned 0 for scan code 48h, this gives 4800h.
    key = static_cast<uint16_t>(pending_scan_ << 8);
    return true;
  }
  if (buffer_empty()) return false;
  key = ring_[head_];
  return true;
}

uint16_t Keyboard::take_key() {
  uint16_t key = 0;
  if (!peek_key(key)) return 0;
  if (pending_scan_ != 0) {
    pending_scan_ = 0;
  } else {
    head_ = (head_ + 1) % kSlots;
  }
  return key;
}

}  // namespace pc
