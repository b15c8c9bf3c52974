// The window's libraries, SDL and (where the build has it) Xlib, opened
// when a window opens. Linked normally, SDL would load with every process,
// headless runs and --help included, bringing some fifty more shared
// libraries (its X11, Wayland, console and sound back ends: about 9 M
// instructions and 5 ms of start-up each time). The headers give the types
// and macros; the functions the window calls are looked up once, by name,
// into one table. SDL 2 keeps its ABI for all of 2.x, under one soname.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#if WXL_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace host {

// Every SDL function the window calls (SDL_BlitSurface is a macro for
// SDL_UpperBlit).
#define WXL_SDL_FUNCTIONS(F)        \
  F(SDL_SetHint)                    \
  F(SDL_Init)                       \
  F(SDL_Quit)                       \
  F(SDL_GetError)                   \
  F(SDL_GetCurrentVideoDriver)      \
  F(SDL_GetDesktopDisplayMode)      \
  F(SDL_GetDisplayBounds)           \
  F(SDL_CreateWindow)               \
  F(SDL_DestroyWindow)              \
  F(SDL_GetWindowSurface)           \
  F(SDL_GetWindowDisplayMode)       \
  F(SDL_GetWindowDisplayIndex)      \
  F(SDL_GetWindowSize)              \
  F(SDL_SetWindowSize)              \
  F(SDL_SetWindowMinimumSize)       \
  F(SDL_GetWindowPosition)          \
  F(SDL_SetWindowPosition)          \
  F(SDL_SetWindowFullscreen)        \
  F(SDL_SetWindowTitle)             \
  F(SDL_GetWindowWMInfo)            \
  F(SDL_UpdateWindowSurfaceRects)   \
  F(SDL_CreateRGBSurfaceWithFormat) \
  F(SDL_FreeSurface)                \
  F(SDL_LockSurface)                \
  F(SDL_UnlockSurface)              \
  F(SDL_UpperBlit)                  \
  F(SDL_StartTextInput)             \
  F(SDL_PollEvent)                  \
  F(SDL_WaitEventTimeout)

// The Xlib functions of the window manager check (window_manager.cpp).
#define WXL_X11_FUNCTIONS(F) \
  F(XInternAtom)             \
  F(XGetWindowProperty)      \
  F(XFree)                   \
  F(XSetErrorHandler)

struct WindowLibrary {
#define WXL_WINDOW_POINTER(name) decltype(&::name) name = nullptr;
  WXL_SDL_FUNCTIONS(WXL_WINDOW_POINTER)
#if WXL_HAVE_X11
  // All of them, or (Xlib missing) none.
  WXL_X11_FUNCTIONS(WXL_WINDOW_POINTER)
#endif
#undef WXL_WINDOW_POINTER
};

// The table, loaded by the first call (from any thread, once for the
// process; the libraries stay loaded). nullptr when SDL or one of its
// functions cannot be loaded, with the dynamic loader's reason in `error`
// (the same reason on every later call).
const WindowLibrary* window_library(std::string& error);

}  // namespace host
