// US keyboard layout: character codes to scan codes, and key names.
#include "host/key_codes.h"

#include <array>
#include <cctype>
#include <string>

#include "pc/keyboard/keyboard.h"

namespace host {

namespace {

// Scan code of the key that gives each character 20h-7Eh, shifted or not.
constexpr std::array<uint8_t, 0x5F> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

struct NamedKey {
  const char* name;
  DosKey key;
};

constexpr DosKey extended(uint8_t scan_code) {
  return {0, scan_code};
}

constexpr NamedKey kNamedKeys[] = {
    {"esc", {27, 0x01}},
    {"enter", {13, 0x1C}},
    {"space", {' ', 0x39}},
    {"tab", {9, 0x0F}},
    {"backspace", {8, 0x0E}},
    {"hash", {'#', 0x04}},
    {"up", extended(pc::scan::kUp)},
    {"down", extended(pc::scan::kDown)},
    {"left", extended(pc::scan::kLeft)},
    {"right", extended(pc::scan::kRight)},
    {"home", extended(pc::scan::kHome)},
    {"end", extended(pc::scan::kEnd)},
    {"pgup", extended(pc::scan::kPgUp)},
    {"pgdn", extended(pc::scan::kPgDn)},
    {"ins", extended(pc::scan::kInsert)},
    {"del", extended(pc::scan::kDelete)},
    {"f11", extended(pc::scan::kF11)},
    {"f12", extended(pc::scan::kF12)},
};

}  // namespace

std::optional<DosKey> key_for_char(char c) {
  switch (c) {
    case 13: return DosKey{13, 0x1C};
    case 27: return DosKey{27, 0x01};
    case 8: return DosKey{8, 0x0E};
    case 9: return DosKey{9, 0x0F};
    default: break;
  }
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  return DosKey{static_cast<uint8_t>(c), kPrintableScan[static_cast<size_t>(c - 0x20)]};
}

std::optional<DosKey> key_for_name(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& k : kNamedKeys) {
    if (lower == k.name) return k.key;
  }
  // f1-f10 have consecutive scan codes.
  if (lower.size() >= 2 && lower[0] == 'f') {
    const std::string digits = lower.substr(1);
    if (digits == "1" || digits == "2" || digits == "3" || digits == "4" || digits == "5" ||
        digits == "6" || digits == "7" || digits == "8" || digits == "9" || digits == "10") {
      return extended(static_cast<uint8_t>(pc::scan::kF1 + std::stoi(digits) - 1));
    }
  }
  return std::nullopt;
}

}  // namespace host
