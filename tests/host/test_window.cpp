// The window under a virtual X server (Xvfb): it opens and presents frames,
// the screenshot hot-key (Alt+S, sent as X key events) writes the same
// picture as the headless run, and closing the window ends wxl with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "decode.h"
#include "run_wxl.h"

// Xlib last: its macros (None, Bool) clash with names in GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// An Xvfb server on a display number it picks itself.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      // The server ends with the test, however the test ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // The server keeps no pipe of the test's own open.
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    std::string number(buf, n > 0 ? static_cast<size_t>(n) : 0);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

Window find_window(Display* d, Window w, const char* title_start) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    const bool match = std::strncmp(name, title_start, std::strlen(title_start)) == 0;
    XFree(name);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    found = find_window(d, children[i], title_start);
  }
  if (children != nullptr) XFree(children);
  return found;
}

void send_key(Display* d, Window w, KeySym sym, unsigned int state, bool press) {
  XKeyEvent e{};
  e.type = press ? KeyPress : KeyRelease;
  e.display = d;
  e.window = w;
  e.root = DefaultRootWindow(d);
  e.time = CurrentTime;
  e.same_screen = True;
  e.state = state;
  e.keycode = XKeysymToKeycode(d, sym);
  XSendEvent(d, w, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
  XFlush(d);
}

void send_alt_s(Display* d, Window w) {
  send_key(d, w, XK_Alt_L, 0, true);
  send_key(d, w, XK_s, Mod1Mask, true);
  send_key(d, w, XK_s, Mod1Mask, false);
  send_key(d, w, XK_Alt_L, Mod1Mask, false);
}

void send_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

TEST(WxlWindow, OpensPresentsTakesTheScreenshotAndClosesCleanly) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb is not available";

  // The headless picture of the same script.
  const std::string ref_dir = host_test::make_temp_dir();
  host_test::RunRequest ref;
  ref.args = {"--headless", "--program", "selfdemo", "--screenshot", "ref.png"};
  ref.cwd = ref_dir;
  ASSERT_EQ(host_test::run_wxl(ref).status, 3);
  const host_test::DecodedPng want = host_test::decode_png(ref_dir + "/ref.png");
  ASSERT_TRUE(want.ok);

  const std::string dir = host_test::make_temp_dir();
  const std::string capture = host_test::make_temp_dir();
  host_test::RunRequest request;
  request.args = {"--program", "selfdemo", "--scale", "2"};
  request.cwd = dir;
  // Under the sanitizers: the display libraries SDL loads (D-Bus, and X11
  // modules it unloads again) keep allocations to the end, which the leak
  // checker would count; the headless runs keep leak checking.
  request.env = {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
  const int pid = host_test::start_wxl(request, capture);

  Display* x = XOpenDisplay(display.name().c_str());
  ASSERT_NE(x, nullptr);
  Window w = 0;
  for (int i = 0; i < 200 && w == 0; ++i) {
    w = find_window(x, DefaultRootWindow(x), "WXL GRAPHIC FUNCTION");
    if (w == 0) std::this_thread::sleep_for(50ms);
  }
  ASSERT_NE(w, 0u) << "no window appeared";
  std::this_thread::sleep_for(1500ms);

  // Frames are presented: the window shows the picture's white grid and
  // its colour bars, not black.
  XWindowAttributes attrs;
  ASSERT_NE(XGetWindowAttributes(x, w, &attrs), 0);
  EXPECT_EQ(attrs.width, 640);
  EXPECT_EQ(attrs.height, 480);
  XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  // Bar of colour 1 (blue) at picture (30, 10): window (60, 24) at 2x, 4:3.
  EXPECT_EQ(XGetPixel(image, 60, 25) & 0xFFFFFF, 0x0000AAu);
  EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
  XDestroyImage(image);

  // Alt+S writes wxl-0001.png in the current directory.
  XSetInputFocus(x, w, RevertToParent, CurrentTime);
  const std::string shot = dir + "/wxl-0001.png";
  for (int attempt = 0; attempt < 3 && !host_test::file_exists(shot); ++attempt) {
    send_alt_s(x, w);
    for (int i = 0; i < 40 && !host_test::file_exists(shot); ++i) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(host_test::file_exists(shot));
  const host_test::DecodedPng got = host_test::decode_png(shot);
  ASSERT_TRUE(got.ok);
  EXPECT_EQ(got.picture.width, want.picture.width);
  EXPECT_EQ(got.picture.height, want.picture.height);
  EXPECT_TRUE(got.picture.rgb == want.picture.rgb) << "the window's screenshot differs";

  // Closing the window (the window manager's close request) ends wxl: 0.
  send_close(x, w);
  const host_test::RunResult r = host_test::finish_wxl(pid, capture, 10);
  XCloseDisplay(x);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("/wxl-0001.png"), std::string::npos) << r.err;
}

}  // namespace
