// DOS key codes: what a key puts into the BIOS type-ahead buffer (character
// code and scan code of a US keyboard), and the names the key scripts use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

struct DosKey {
  uint8_t ascii;  // character code; 0 for an extended key
  uint8_t scan;   // PC scan code (set 1, make code)

  bool operator==(const DosKey&) const = default;
};

// A printable ASCII character (20h-7Eh) or one of Enter 13, Esc 27,
// Backspace 8, Tab 9; nullopt for other codes.
std::optional<DosKey> key_for_char(char c);

// A key by its script name (esc, enter, space, tab, backspace, f1-f12, up,
// down, left, right, home, end, pgup, pgdn, ins, del, hash), any case.
std::optional<DosKey> key_for_name(std::string_view name);

}  // namespace host
