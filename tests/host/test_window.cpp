// The window under a virtual X server (Xvfb, no window manager): it opens
// and shows the picture in its monitor box, the screenshot hot-key (Alt+S,
// sent as X key events) writes the same picture as the headless run,
// fullscreen (Alt+Enter) and back lays the picture out again for each size,
// and closing the window ends wxl with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "decode.h"
#include "host/monitor_picture.h"
#include "run_wxl.h"

// Xlib last: its macros (None, Bool) clash with names in GoogleTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// A connection to the virtual server; under load its socket may take a
// moment to accept.
Display* open_display(const std::string& name) {
  for (int i = 0; i < 100; ++i) {
    if (Display* x = XOpenDisplay(name.c_str())) return x;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

// An Xvfb server of the test's own. Its display number is chosen here:
// Xvfb's own choice (-displayfd) takes no lock file, so servers started at
// once by parallel suites could share a number and each test would see the
// other's windows. The choice runs under a lock of the suites' own, among
// numbers with neither a lock file nor a socket, and Xvfb given the number
// takes its lock file. The server holds a connection of the test's own
// from the start, so a wxl started later finds it ready and it never
// resets between runs (a reset, when its last client leaves, refuses
// connections for a while: under load, long enough for SDL's one attempt).
class VirtualDisplay {
 public:
  VirtualDisplay() {
    const int choosing = open("/tmp/wxl-test-xvfb.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (choosing < 0 || flock(choosing, LOCK_EX) != 0) return;
    for (int number = 100; number < 400 && keeper_ == nullptr && !missing_; ++number) {
      const std::string n = std::to_string(number);
      if (access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0 ||
          access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0) {
        continue;
      }
      start(":" + n);
    }
    close(choosing);  // releases the lock
  }
  ~VirtualDisplay() { stop(); }
  const std::string& name() const { return name_; }

 private:
  // Starts a server on `display` and connects; leaves no server behind
  // when it cannot connect (the number was taken after all).
  void start(const std::string& display) {
    pid_ = fork();
    if (pid_ == 0) {
      // The server ends with the test, however the test ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) return;
    for (int i = 0; i < 200 && keeper_ == nullptr; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Gone: the number was in use, or there is no Xvfb to run.
        missing_ = WIFEXITED(status) && WEXITSTATUS(status) == 127;
        pid_ = -1;
        return;
      }
      keeper_ = XOpenDisplay(display.c_str());
      if (keeper_ == nullptr) std::this_thread::sleep_for(50ms);
    }
    if (keeper_ == nullptr) {
      stop();
      return;
    }
    name_ = display;
  }
  void stop() {
    if (keeper_ != nullptr) XCloseDisplay(keeper_);
    keeper_ = nullptr;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string name_;
  Display* keeper_ = nullptr;
  bool missing_ = false;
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

void send_alt(Display* d, Window w, KeySym sym) {
  send_key(d, w, XK_Alt_L, 0, true);
  send_key(d, w, sym, Mod1Mask, true);
  send_key(d, w, sym, Mod1Mask, false);
  send_key(d, w, XK_Alt_L, Mod1Mask, false);
}

// X errors are expected while the window moves (a read of a window partly
// off the screen fails): they fail the read, not the test process.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

// What the window shows, as a picture; empty when it cannot be read.
host::Picture window_picture(Display* d, Window w) {
  host::Picture p;
  XErrorHandler previous = XSetErrorHandler(ignore_x_error);
  XWindowAttributes attrs;
  XImage* image = nullptr;
  if (XGetWindowAttributes(d, w, &attrs) != 0) {
    image = XGetImage(d, w, 0, 0, static_cast<unsigned>(attrs.width),
                      static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
  }
  XSync(d, False);
  XSetErrorHandler(previous);
  if (image == nullptr) return p;
  p.width = static_cast<uint16_t>(attrs.width);
  p.height = static_cast<uint16_t>(attrs.height);
  for (int y = 0; y < attrs.height; ++y) {
    for (int x = 0; x < attrs.width; ++x) {
      p.rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return p;
}

// Waits (up to 5 s) until the window shows `want`.
bool window_shows(Display* d, Window w, const host::Picture& want) {
  for (int i = 0; i < 100; ++i) {
    if (window_picture(d, w) == want) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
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

// wxl's window started on `display` with `args` in a fresh directory, and
// a connection of the test's own that finds it (w stays 0 if it does not
// appear within 10 s) and drives it.
struct WindowRun {
  std::string dir = host_test::make_temp_dir();
  std::string capture = host_test::make_temp_dir();
  int pid = -1;
  Display* x = nullptr;
  Window w = 0;

  WindowRun(const std::string& display, const std::vector<std::string>& args) {
    host_test::RunRequest request;
    request.args = args;
    request.cwd = dir;
    // Under the sanitizers: the display libraries SDL loads (D-Bus, and X11
    // modules it unloads again) keep allocations to the end, which the leak
    // checker would count; the headless runs keep leak checking.
    request.env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
    pid = host_test::start_wxl(request, capture);
    x = open_display(display);
    for (int i = 0; x != nullptr && i < 200 && w == 0; ++i) {
      w = find_window(x, DefaultRootWindow(x), "WXL GRAPHIC FUNCTION");
      if (w == 0) std::this_thread::sleep_for(50ms);
    }
  }
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;
  ~WindowRun() { disconnect(); }
  // The test's connection closed (before the server goes away).
  void disconnect() {
    if (x != nullptr) XCloseDisplay(x);
    x = nullptr;
  }
  std::string error() const { return host_test::read_file(capture + "/stderr"); }
};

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

  std::vector<std::string> args = {"--program", "selfdemo", "--scale", "2"};
  if (WXL_HAVE_VIDEO) args.insert(args.end(), {"--record-format", "mp4"});
  WindowRun run(display.name(), args);
  ASSERT_NE(run.w, 0u) << "no window appeared: " << run.error();
  Display* x = run.x;
  const Window w = run.w;
  std::this_thread::sleep_for(1500ms);

  // Frames are presented: the window (640x480 at scale 2) shows the
  // picture scaled sharp into its 4:3 box, which fills it.
  const host::Picture small =
      host::monitor_picture(want.picture, 640, 480, host::Scaling::Sharp, false);
  EXPECT_TRUE(window_shows(x, w, small)) << "the window does not show the picture in its box";
  EXPECT_EQ(window_picture(x, w).width, 640);

  // Alt+S writes wxl-0001.png in the current directory.
  XSetInputFocus(x, w, RevertToParent, CurrentTime);
  const std::string shot = run.dir + "/wxl-0001.png";
  for (int attempt = 0; attempt < 3 && !host_test::file_exists(shot); ++attempt) {
    send_alt(x, w, XK_s);
    for (int i = 0; i < 40 && !host_test::file_exists(shot); ++i) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(host_test::file_exists(shot));
  const host_test::DecodedPng got = host_test::decode_png(shot);
  ASSERT_TRUE(got.ok);
  EXPECT_EQ(got.picture.width, want.picture.width);
  EXPECT_EQ(got.picture.height, want.picture.height);
  EXPECT_TRUE(got.picture.rgb == want.picture.rgb) << "the window's screenshot differs";

  // Alt+R twice records wxl-0001 in --record-format.
  const std::string recording = run.dir + (WXL_HAVE_VIDEO ? "/wxl-0001.mp4" : "/wxl-0001.gif");
  send_alt(x, w, XK_r);
  std::this_thread::sleep_for(700ms);
  send_alt(x, w, XK_r);
  for (int i = 0; i < 100 && !host_test::file_exists(recording); ++i) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(host_test::file_exists(recording)) << recording;

  // Fullscreen: the window covers the screen (no window manager grants it
  // here) and the picture is laid out again in the screen's box; and back.
  send_alt(x, w, XK_Return);
  const host::Picture large =
      host::monitor_picture(want.picture, 1280, 960, host::Scaling::Sharp, false);
  host::Picture screen;
  screen.width = 1280;
  screen.height = 1024;
  screen.rgb.assign(1280 * 1024, 0);
  std::copy(large.rgb.begin(), large.rgb.end(), screen.rgb.begin() + 32 * 1280);
  EXPECT_TRUE(window_shows(x, w, screen)) << "fullscreen is not laid out for the screen";
  send_alt(x, w, XK_Return);
  EXPECT_TRUE(window_shows(x, w, small)) << "back from fullscreen, not laid out again";

  // Closing the window (the window manager's close request) ends wxl: 0.
  send_close(x, w);
  const host_test::RunResult r = host_test::finish_wxl(run.pid, run.capture, 10);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("/wxl-0001.png"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("wrote " + recording), std::string::npos) << r.err;
}

std::string window_title(Display* d, Window w) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

// Waits (up to 5 s) until the title contains `part`.
bool title_shows(Display* d, Window w, const std::string& part) {
  for (int i = 0; i < 100; ++i) {
    if (window_title(d, w).find(part) != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// The rectangle (x, y, w, h) of `p`.
host::Picture crop(const host::Picture& p, int x, int y, int w, int h) {
  host::Picture out;
  out.width = static_cast<uint16_t>(w);
  out.height = static_cast<uint16_t>(h);
  for (int yy = y; yy < y + h; ++yy) {
    for (int xx = x; xx < x + w; ++xx) {
      const bool inside = xx >= 0 && yy >= 0 && xx < p.width && yy < p.height;
      out.rgb.push_back(inside ? p.rgb[size_t(yy) * p.width + size_t(xx)] : 0xFF000000u);
    }
  }
  return out;
}

// Waits (up to 5 s) until the window's rectangle (x, y) of `want`'s size
// shows `want`.
bool window_part_shows(Display* d, Window w, int x, int y, const host::Picture& want) {
  for (int i = 0; i < 100; ++i) {
    if (crop(window_picture(d, w), x, y, want.width, want.height) == want) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// The help overlay (Alt+H) over the picture and gone again, never in a
// screenshot; pause (Alt+P) with the status on the border below the
// picture; a scan-line step (Alt+L) and a frame step (Alt+F) as the title
// tells where the machine stands; the inspector (Alt+I) around the monitor
// at 2x, in a window made 1280x720 for it, and closed again.
TEST(WxlWindow, HelpPauseStepsAndTheInspector) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb is not available";
  const std::string ref_dir = host_test::make_temp_dir();
  host_test::RunRequest ref;
  ref.args = {"--headless", "--program",     "selfdemo", "--screenshot",
              "ref.png",    "--inspect-png", "view.png"};
  ref.cwd = ref_dir;
  ASSERT_EQ(host_test::run_wxl(ref).status, 3);
  const host_test::DecodedPng want = host_test::decode_png(ref_dir + "/ref.png");
  const host_test::DecodedPng view = host_test::decode_png(ref_dir + "/view.png");
  ASSERT_TRUE(want.ok && view.ok);

  WindowRun run(display.name(), {"--program", "selfdemo", "--scale", "2"});
  ASSERT_NE(run.w, 0u) << "no window appeared: " << run.error();
  Display* x = run.x;
  const Window w = run.w;
  const host::Picture small =
      host::monitor_picture(want.picture, 640, 480, host::Scaling::Sharp, false);
  ASSERT_TRUE(window_shows(x, w, small));
  XSetInputFocus(x, w, RevertToParent, CurrentTime);

  // Help: a panel in the middle, the picture around it as it was.
  send_alt(x, w, XK_h);
  bool overlaid = false;
  for (int i = 0; i < 100 && !overlaid; ++i) {
    const host::Picture now = window_picture(x, w);
    overlaid = now.width == 640 && now != small &&
               crop(now, 0, 0, 640, 40) == crop(small, 0, 0, 640, 40) &&
               crop(now, 0, 440, 640, 40) == crop(small, 0, 440, 640, 40);
    if (!overlaid) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(overlaid) << "no help panel over the middle of the picture";
  send_alt(x, w, XK_s);
  const std::string shot = run.dir + "/wxl-0001.png";
  for (int i = 0; i < 100 && !host_test::file_exists(shot); ++i) std::this_thread::sleep_for(50ms);
  const host_test::DecodedPng got = host_test::decode_png(shot);
  EXPECT_TRUE(got.ok && got.picture.rgb == want.picture.rgb) << "the help is in the screenshot";
  send_alt(x, w, XK_h);
  EXPECT_TRUE(window_shows(x, w, small)) << "the help did not go";

  // Paused at a frame's delivery (the start of the vertical retrace): the
  // picture in the box above the status, which takes the border.
  send_alt(x, w, XK_p);
  ASSERT_TRUE(title_shows(x, w, " line 412:")) << window_title(x, w);
  const std::string title = window_title(x, w);
  const size_t at = title.find("frame ");
  ASSERT_NE(at, std::string::npos);
  const uint64_t frame = std::stoull(title.substr(at + 6));
  const host::Picture boxed =
      host::monitor_picture(want.picture, 624, 468, host::Scaling::Sharp, false);
  EXPECT_TRUE(window_part_shows(x, w, 8, 0, boxed)) << "the picture is not above the status";
  const host::Picture strip = crop(window_picture(x, w), 0, 468, 640, 12);
  EXPECT_NE(std::count(strip.rgb.begin(), strip.rgb.end(), 0u), 640 * 12) << "no status";

  // One scan line, two, then on to the next frame's delivery.
  const std::string at_frame = "frame " + std::to_string(frame);
  send_alt(x, w, XK_l);
  EXPECT_TRUE(title_shows(x, w, at_frame + " line 413:")) << window_title(x, w);
  send_alt(x, w, XK_l);
  EXPECT_TRUE(title_shows(x, w, at_frame + " line 414:")) << window_title(x, w);
  send_alt(x, w, XK_f);
  EXPECT_TRUE(title_shows(x, w, "frame " + std::to_string(frame + 1) + " line 412:"))
      << window_title(x, w);

  // The inspector: the window grows to 1280x720, the view's monitor at 2x
  // at its top left as in the headless view, the DAC grid below it.
  send_alt(x, w, XK_i);
  const host::Picture monitor = crop(view.picture, 0, 0, 640, 400);
  const host::Picture dac = crop(view.picture, 0, 400, 200, 200);
  EXPECT_TRUE(window_part_shows(x, w, 0, 0, monitor)) << "no inspector view";
  EXPECT_TRUE(window_part_shows(x, w, 0, 400, dac)) << "no DAC grid";
  EXPECT_EQ(window_picture(x, w).width, 1280);
  send_alt(x, w, XK_i);
  EXPECT_TRUE(window_part_shows(x, w, 8, 0, boxed)) << "not back to the picture";
  EXPECT_EQ(window_picture(x, w).width, 640);

  send_alt(x, w, XK_p);
  EXPECT_TRUE(window_shows(x, w, small)) << "running again, the status stays";
  send_close(x, w);
  const host_test::RunResult r = host_test::finish_wxl(run.pid, run.capture, 10);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
}

// --inspect: the window opens at 1280x720 with the inspector's view, its
// monitor and DAC grid as the headless view draws them; Alt+I closes it
// to the window's own size.
TEST(WxlWindow, InspectStartsWithTheInspectorOpen) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "Xvfb is not available";
  const std::string ref_dir = host_test::make_temp_dir();
  host_test::RunRequest ref;
  ref.args = {"--headless", "--program", "selfdemo", "--inspect-png", "view.png"};
  ref.cwd = ref_dir;
  ASSERT_EQ(host_test::run_wxl(ref).status, 3);
  const host_test::DecodedPng view = host_test::decode_png(ref_dir + "/view.png");
  ASSERT_TRUE(view.ok);

  WindowRun run(display.name(), {"--program", "selfdemo", "--scale", "2", "--inspect"});
  ASSERT_NE(run.w, 0u) << "no window appeared: " << run.error();
  Display* x = run.x;
  const Window w = run.w;
  EXPECT_TRUE(window_part_shows(x, w, 0, 0, crop(view.picture, 0, 0, 640, 400)));
  EXPECT_TRUE(window_part_shows(x, w, 0, 400, crop(view.picture, 0, 400, 200, 200)));
  EXPECT_EQ(window_picture(x, w).width, 1280);
  EXPECT_EQ(window_picture(x, w).height, 720);
  XSetInputFocus(x, w, RevertToParent, CurrentTime);
  send_alt(x, w, XK_i);
  bool small = false;
  for (int i = 0; i < 100 && !small; ++i) {
    small = window_picture(x, w).width == 640;
    if (!small) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(small) << "closed, the window keeps the inspector's size";
  send_close(x, w);
  const host_test::RunResult r = host_test::finish_wxl(run.pid, run.capture, 10);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace

// A signal ends the window's run as the headless runner's: 128 + the
// signal, within a fraction of a second, no output (SDL's own handlers
// would have made SIGINT and SIGTERM a closed window: status 0, outputs
// written). A display that goes away ends the run with status 1 and no
// file, not even a temporary one.
TEST(WxlWindow, SignalsAndALostDisplayLeaveNoOutput) {
  auto display = std::make_unique<VirtualDisplay>();
  if (display->name().empty()) GTEST_SKIP() << "Xvfb is not available";
  const std::vector<std::string> args = {"--program",    "selfdemo", "--keys",         "86000s x",
                                         "--record",     "r.gif",    "--frame-hashes", "h",
                                         "--screenshot", "s.png"};
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    WindowRun run(display->name(), args);
    ASSERT_NE(run.w, 0u) << "no window appeared: " << run.error();
    run.disconnect();
    std::this_thread::sleep_for(500ms);
    kill(run.pid, signal);
    const host_test::RunResult r = host_test::finish_wxl(run.pid, run.capture, 3);
    EXPECT_FALSE(r.timed_out) << signal;
    EXPECT_EQ(r.status, 128 + signal) << r.err;
    EXPECT_NE(r.err.find("interrupted; no output written"), std::string::npos) << r.err;
    EXPECT_EQ(host_test::list_dir(run.dir), std::vector<std::string>{}) << signal;
  }
  WindowRun run(display->name(), args);
  ASSERT_NE(run.w, 0u) << "no window appeared: " << run.error();
  run.disconnect();
  std::this_thread::sleep_for(500ms);
  display.reset();
  const host_test::RunResult r = host_test::finish_wxl(run.pid, run.capture, 10);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(host_test::list_dir(run.dir), std::vector<std::string>{});
}
