// SDL key codes to PC scan codes.
#include "host/sdl_keys.h"

#include "pc/keyboard/keyboard.h"

namespace host {

std::optional<DosKey> key_for_sdl(SDL_Keycode key) {
  namespace scan = pc::scan;
  // Each result pairs a character code with a scan code: Enter is 13 with 0x1C. The extended keys
  // have character code 0, so the scan code alone tells them apart.
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return DosKey{13, 0x1C};
    case SDLK_ESCAPE: return DosKey{27, 0x01};
    case SDLK_BACKSPACE: return DosKey{8, 0x0E};
    case SDLK_TAB: return DosKey{9, 0x0F};
    case SDLK_UP: return DosKey{0, scan::kUp};
    case SDLK_DOWN: return DosKey{0, scan::kDown};
    case SDLK_LEFT: return DosKey{0, scan::kLeft};
    case SDLK_RIGHT: return DosKey{0, scan::kRight};
    case SDLK_HOME: return DosKey{0, scan::kHome};
    case SDLK_END: return DosKey{0, scan::kEnd};
    case SDLK_PAGEUP: return DosKey{0, scan::kPgUp};
    case SDLK_PAGEDOWN: return DosKey{0, scan::kPgDn};
    case SDLK_INSERT: return DosKey{0, scan::kInsert};
    case SDLK_DELETE: return DosKey{0, scan::kDelete};
    // F11 and F12 have cases of their own because their PC scan codes don't follow on from F10's.
    case SDLK_F11: return DosKey{0, scan::kF11};
    case SDLK_F12: return DosKey{0, scan::kF12};
    default: break;
  }
  // F1 to F10 are consecutive in both numberings, so the offset carries over: F3 gives kF1 + 2.
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    return DosKey{0, static_cast<uint8_t>(scan::kF1 + (key - SDLK_F1))};
  }
  return std::nullopt;
}

}  // namespace host
