// The window's hot-keys, one table for the key handling, --help and the
// help overlay. All are held with Alt: a key with Alt never reaches the
// program, and the program of the period reads letters, digits, Space,
// Esc, Enter and the arrows without it.
#pragma once

#include <cstdint>

namespace host {

enum class HotAction : uint8_t {
  Fullscreen,
  Screenshot,
  Record,
  Pause,
  StepFrame,
  StepLine,
  Slower,
  Faster,
  NormalSpeed,
  Inspector,
  MemoryLayout,
  Help,
  Quit,
};

struct HotKey {
  const char* keys;  // "Alt+L"
  HotAction action;
  const char* what;  // "step one scan line (pauses)"
};

// In the order --help and the overlay list them.
extern const HotKey kHotKeys[];
extern const int kHotKeyCount;

// The action of Alt and a key: `key` is the character the key gives
// ('s', '=', '-', '0') or '\r' for Enter; false for a key without one.
bool hot_action_for(char key, HotAction& action);

}  // namespace host
