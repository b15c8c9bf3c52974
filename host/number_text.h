// Numbers in option values and key scripts, read strictly the same way by
// wxl and the page: the whole text must be the number, written in decimal
// (no sign, no blanks, no exponent, no hexadecimal), and it is range-checked
// without exceptions.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// Decimal digits only, leading zeros allowed, value at most `max`.
bool parse_count(std::string_view text, uint64_t max, uint64_t& out);
// Digits with an optional decimal point ("2", "0.5", ".5", "2."); false
// for anything else and for a value too large to hold. A value too small
// to hold reads as 0.
bool parse_decimal(std::string_view text, double& out);

}  // namespace host
