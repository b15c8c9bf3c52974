// What each code of the code page 437 layout stands for, as UTF-8, for the
// comments of the character-set file and the font grids.
#pragma once

#include <string>

namespace fontc {

// Turns a character code into a UTF-8 name by splitting the range into two symbol tables, with
// ASCII and a few special codes handled in between.
inline std::string code_name(int code) {
  // Indexed by code - 128: E1h is 225, so entry 97, "ß".
  static const char* const kHigh[128] = {
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
      "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
      "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
      "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
      "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
      "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
      "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
      "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "blank",
  };
  static const char* const kLow[32] = {
      "blank", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
      "►",     "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
  };
  // Rejected first, because the lookups below index their tables without a check of their own.
  if (code < 0 || code > 255) return "";
  if (code < 32) return kLow[code];
  if (code == 32) return "space";
  // 127 lies in neither table, and the printable ASCII test below stops at 126, so it needs its
  // own case.
  if (code == 127) return "⌂";
  if (code < 127) return std::string(1, static_cast<char>(code));
  return kHigh[code - 128];
}

}  // namespace fontc
