// SDL and Xlib opened by their sonames and their functions looked up.
#include "host/window_library.h"

#include <dlfcn.h>

#include "host/loaded_library.h"

namespace host {

namespace {

#if defined(__APPLE__)
constexpr const char* kSdlSoname = "libSDL2-2.0.0.dylib";
constexpr const char* kX11Soname = "libX11.6.dylib";
#else
constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";
constexpr const char* kX11Soname = "libX11.so.6";
#endif

using Loaded = LoadedTable<WindowLibrary>;

#if WXL_HAVE_X11
// Xlib's functions, all or none: without them the window manager check
// answers as on a display that is not X11's.
void load_x11(WindowLibrary& table) {
  void* x11 = dlopen(kX11Soname, RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return;
  WindowLibrary found = table;
  bool complete = true;
#define WXL_X11_LOOKUP(name)                                           \
  found.name = reinterpret_cast<decltype(&::name)>(dlsym(x11, #name)); \
  complete = complete && found.name != nullptr;
  WXL_X11_FUNCTIONS(WXL_X11_LOOKUP)
#undef WXL_X11_LOOKUP
  if (complete) table = found;
}
#endif

Loaded load() {
  Loaded loaded;
  void* sdl = dlopen(kSdlSoname, RTLD_NOW | RTLD_LOCAL);
  if (sdl == nullptr) {
    loaded.error = loader_error(kSdlSoname);
    return loaded;
  }
#define WXL_SDL_LOOKUP(name)                                                  \
  loaded.table.name = reinterpret_cast<decltype(&::name)>(dlsym(sdl, #name)); \
  if (loaded.table.name == nullptr) {                                         \
    loaded.error = loader_error(#name);                                       \
    return loaded;                                                            \
  }
  WXL_SDL_FUNCTIONS(WXL_SDL_LOOKUP)
#undef WXL_SDL_LOOKUP
#if WXL_HAVE_X11
  load_x11(loaded.table);
#endif
  return loaded;
}

}  // namespace

const WindowLibrary* window_library(std::string& error) {
  static const Loaded loaded = load();
  return table_or_error(loaded, error);
}

}  // namespace host
