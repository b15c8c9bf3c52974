// The character-set text format: a line "code XX" (two hexadecimal digits,
// optionally followed by "; comment"), then 8 rows of '#' (set) and '.'
// (clear), top row first. Empty lines and lines starting with ';' are comments.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>

namespace fontc {

// 256 glyphs, 8 bytes each, top row first, bit 7 leftmost.
using Font8x8 = std::array<uint8_t, 256 * 8>;

struct ParseResult {
  Font8x8 glyphs{};
  std::string error;  // "file:line: reason", empty on success
  bool ok() const { return error.empty(); }
};

namespace detail {

inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The code of a "code XX" line, or -1 when the line is not one.
inline int parse_code_line(const std::string& line) {
  if (line.size() < 7 || line.compare(0, 5, "code ") != 0) return -1;
  const int hi = hex_digit(line[5]);
  const int lo = hex_digit(line[6]);
  if (hi < 0 || lo < 0) return -1;
  size_t rest = 7;
  while (rest < line.size() && line[rest] == ' ') ++rest;
  if (rest < line.size() && line[rest] != ';') return -1;
  return hi * 16 + lo;
}

}  // namespace detail

// Reads a whole character set; every code 00-FF must be drawn exactly once.
inline ParseResult parse_font(std::istream& in, const std::string& name) {
  ParseResult result;
  std::array<bool, 256> seen{};
  std::string line;
  int line_no = 0;
  int code = -1;
  int rows = 0;
  int code_line = 0;
  auto fail = [&](int at, const std::string& why) {
    result.error = name + ":" + std::to_string(at) + ": " + why;
    return result;
  };
  auto short_glyph = [&]() {
    return "glyph " + std::to_string(code) + " has " + std::to_string(rows) + " rows, expected 8";
  };
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] != '#' && line[0] != '.') {
      const int next = detail::parse_code_line(line);
      if (next < 0) return fail(line_no, "expected 'code XX' (two hex digits) or a row");
      if (code >= 0 && rows != 8) return fail(code_line, short_glyph());
      if (seen[next]) return fail(line_no, "code " + line.substr(5, 2) + " drawn twice");
      seen[next] = true;
      code = next;
      code_line = line_no;
      rows = 0;
      continue;
    }
    if (code < 0) return fail(line_no, "row before any 'code XX' line");
    if (rows == 8) return fail(line_no, "more than 8 rows in one glyph");
    if (line.size() != 8) {
      return fail(line_no, "row has " + std::to_string(line.size()) + " columns, expected 8");
    }
    uint8_t bits = 0;
    for (int c = 0; c < 8; ++c) {
      if (line[c] == '#') {
        bits = static_cast<uint8_t>(bits | (0x80 >> c));
      } else if (line[c] != '.') {
        return fail(line_no,
                    std::string("bad character '") + line[c] + "' in a row (only '#' and '.')");
      }
    }
    result.glyphs[code * 8 + rows++] = bits;
  }
  if (code >= 0 && rows != 8) return fail(code_line, short_glyph());
  for (int c = 0; c < 256; ++c) {
    if (!seen[c]) {
      static const char kHex[] = "0123456789ABCDEF";
      result.error = name + ": code " + kHex[c >> 4] + kHex[c & 15] + " is missing";
      return result;
    }
  }
  return result;
}

// One glyph row as text.
inline std::string row_text(uint8_t bits) {
  std::string s(8, '.');
  for (int c = 0; c < 8; ++c) {
    if (bits & (0x80 >> c)) s[c] = '#';
  }
  return s;
}

}  // namespace fontc
