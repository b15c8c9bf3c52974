// Window keys as DOS key codes: Enter, Esc, Backspace, Tab and the extended
// keys from key presses; printable characters come from text input.
#pragma once

#include <SDL_keycode.h>

#include <optional>

#include "host/key_codes.h"

namespace host {

// The DOS key of a pressed non-printing key, or nullopt (printable keys
// arrive as text, modifiers alone give nothing).
std::optional<DosKey> key_for_sdl(SDL_Keycode key);

}  // namespace host
