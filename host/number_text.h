// Numbers in option values, read strictly the same way by wxl and the page:
// the whole text must be the number.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Decimal digits only (no sign, no blanks), at most 12 of them.
bool parse_count(const std::string& text, uint64_t& out);
// A finite decimal number in range of a double.
bool parse_double(const std::string& text, double& out);

}  // namespace host
