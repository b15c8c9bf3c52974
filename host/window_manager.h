// Whether a window manager runs on the window's display. Fullscreen is a
// request to it; on a bare X server (a virtual display, a kiosk) nobody
// answers and the window must cover the screen itself.
#pragma once

struct SDL_Window;

namespace host {

struct WindowLibrary;

// True on displays other than X11 and when it cannot tell.
bool has_window_manager(const WindowLibrary& library, SDL_Window* window);

// From now on an X error for a message sent to a window that is already
// gone (SDL may still send one while the window closes) is dropped instead
// of ending the process; every other X error is handled as before. Call it
// before SDL_Init: SDL's X11 driver restores the handler it found when it
// closes its connection, and the last errors arrive then.
void drop_messages_to_closed_windows(const WindowLibrary& library);

}  // namespace host
