// The BIOS keyboard buffer and the console read on top of it. Each key is a
// word: scan code in the high byte, character code in the low byte (0 for
// extended keys: arrows, function keys, editing keys).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// Standard PC scan codes of the extended keys.
namespace scan {
inline constexpr uint8_t kF1 = 0x3B;  // F1-F10 are 3Bh-44h
inline constexpr uint8_t kF11 = 0x85;
inline constexpr uint8_t kF12 = 0x86;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPgUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPgDn = 0x51;
inline constexpr uint8_t kInsert = 0x52;
inline constexpr uint8_t kDelete = 0x53;
}  // namespace scan

class Keyboard {
 public:
  // The BIOS ring has 16 word slots and holds at most 15 keys.
  static constexpr int kCapacity = 15;

  // Adds a key to the type-ahead buffer; false (key lost) when it is full.
  bool push(uint8_t ascii, uint8_t scan_code);
  bool buffer_empty() const { return head_ == tail_; }
  int buffered() const { return (tail_ - head_ + kSlots) % kSlots; }
  void clear();

  // Console semantics: a key code is waiting when the buffer holds a key or
  // the second code of an extended key is pending. Does not consume.
  bool code_waiting() const { return pending_scan_ != 0 || !buffer_empty(); }
  // Next key code; the caller has made sure one is waiting. An extended key
  // gives 0 now and its scan code at the next call.
  uint8_t take_code();

  // BIOS semantics (int 16h): whole keys, scan code high, character low. A
  // second console code still pending counts as the key (scan code, 0).
  // The next key without taking it; false when none is waiting.
  bool peek_key(uint16_t& key) const;
  // Takes the next key; the caller has made sure one is waiting.
  uint16_t take_key();

 private:
  static constexpr int kSlots = kCapacity + 1;
  std::array<uint16_t, kSlots> ring_{};
  int head_ = 0;
  int tail_ = 0;
  uint8_t pending_scan_ = 0;
};

}  // namespace pc
