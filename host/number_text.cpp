// Strict decimal number parsing for option values and key scripts.
#include "host/number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace host {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool parse_count(std::string_view text, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

bool parse_decimal(std::string_view text, double& out) {
  size_t digits = 0;
  size_t points = 0;
  for (char c : text) {
    if (is_digit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  if (digits == 0 || points > 1) return false;
  // The text is now plain decimal, which strtod reads without surprises;
  // an overflow gives infinity, an underflow 0 or a tiny value.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace host
