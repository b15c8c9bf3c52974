// The window manager check: an EWMH window manager names its check window
// on the root window (_NET_SUPPORTING_WM_CHECK).
#include "host/window_manager.h"

#include "host/window_library.h"

#if WXL_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace host {

// Asks the X server about its window manager and filters one kind of X error, both through the
// loaded function table. Without Xlib the check answers true and no filter is installed. The
// handler replaced is kept process-wide.
bool has_window_manager(const WindowLibrary& library, SDL_Window* window) {
#if WXL_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Xlib's pointers are set all together or not at all, so testing one covers the calls below.
  if (library.XInternAtom == nullptr || library.SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  const Atom check = library.XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;  // never named: no such window manager ever ran
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = library.XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                            XA_WINDOW, &type, &format, &count, &after, &data);
  // A missing property also returns Success, but with type None, so the type must match too.
  const bool found = rc == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) library.XFree(data);
  return found;
#else
  (void)library;
  (void)window;
  return true;
#endif
}

#if WXL_HAVE_X11
namespace {

XErrorHandler g_previous_handler = nullptr;

int drop_send_to_closed_window(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous_handler != nullptr ? g_previous_handler(display, error) : 0;
}

}  // namespace
#endif

void drop_messages_to_closed_windows(const WindowLibrary& library) {
#if WXL_HAVE_X11
  // A second install would get this handler back as the previous one, and passing an error on
  // would then recurse without end.
  if (g_previous_handler != nullptr || library.XSetErrorHandler == nullptr) return;
  g_previous_handler = library.XSetErrorHandler(drop_send_to_closed_window);
#else
  (void)library;
#endif
}

}  // namespace host
