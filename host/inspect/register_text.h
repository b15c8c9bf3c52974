// The registers as the inspector lists them: unit by unit, each line a
// register (or a value that spans registers) with its data-sheet name, its
// value and its decoded fields, e.g. "Map Mask 0101 planes 0,2".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/inspect/state.h"

namespace host::inspect {

enum class Unit : uint8_t { Misc, Sequencer, Crtc, Graphics, Attribute, Dac };
inline constexpr int kUnits = 6;
const char* unit_name(Unit unit);  // "Miscellaneous", "Sequencer", ...

struct RegisterLine {
  Unit unit;
  std::string text;
  // Its value differs from the frame before. Every line shows all the bits
  // it decodes, so a line changed exactly when its text did.
  bool changed = false;
};

// The lines for `now`, always the same number in the same order; `before`
// (nullptr: none) marks the changed ones.
std::vector<RegisterLine> describe_registers(const Registers& now, const Registers* before);

// "0101": the low `bits` bits of v, highest first.
std::string binary(uint32_t v, int bits);
// "planes 0,2" / "no planes" for bits 0-3 of v.
std::string plane_list(uint32_t v);

}  // namespace host::inspect
