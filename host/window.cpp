// SDL2 window front end.
#include "host/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>

#include "host/monitor_picture.h"
#include "host/output_file.h"
#include "host/picture.h"
#include "host/png_writer.h"
#include "host/sdl_keys.h"
#include "host/window_manager.h"

namespace host {

namespace {

constexpr const char* kTitle = "WXL GRAPHIC FUNCTION";
// A frame this late against the wall clock is not caught up: time restarts.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

// Hot-key files go to the current directory, named in full in messages.
std::string current_directory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

bool host_modifier(SDL_Keymod mod) {
  return (mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0;
}

}  // namespace

WindowHost::WindowHost(const Options& options) : FrontEnd(options) {}

WindowHost::~WindowHost() {
  stop_display();
}

bool WindowHost::start_display(std::string& error) {
  // The window's pixels go to the display as they are (shared memory under
  // X11): a GL texture in between only adds work, and with a software GL
  // (a virtual or remote display) a great deal of it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM end the run as an interruption (the front end's
  // handlers), not as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool chosen = env_set("SDL_VIDEODRIVER");
  // Without a display server only a console display could serve; SDL's
  // invisible drivers (offscreen, dummy) count as none unless asked for.
  if (!chosen && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
  }
  const char* kHeadlessHint =
      "; run without a window: wxl --headless --keys SCRIPT --record run.gif";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ")" + kHeadlessHint;
    SDL_Quit();
    return false;
  }
  drop_messages_to_closed_windows();
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (!chosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    error =
        std::string("no display (no X11 or Wayland server, no console display)") + kHeadlessHint;
    SDL_Quit();
    return false;
  }
  int scale = options().scale;
  int w = 0, h = 0;
  if (scale == 0) {
    // The largest of scales 1 to 4 that leaves room on the desktop.
    SDL_DisplayMode desktop;
    const bool known = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    scale = 4;
    while (scale > 1) {
      window_size_for_scale(scale, options().square, w, h);
      if (!known || (w <= desktop.w * 9 / 10 && h <= desktop.h * 85 / 100)) break;
      --scale;
    }
  }
  window_size_for_scale(scale, options().square, w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options().fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullscreen_ = options().fullscreen;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    error = std::string("no display (cannot open a window: ") + SDL_GetError() +
            "); run without a window: wxl --headless --keys SCRIPT --record run.gif";
    stop_display();
    return false;
  }
  // The smallest window in which no mode's picture is shrunk by more than
  // half, so that every row and column still counts in the mix.
  SDL_SetWindowMinimumSize(window_, 360, 270);
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_ = std::chrono::microseconds(1000000 / mode.refresh_rate);
  }
  SDL_StartTextInput();
  reanchor(0);
  redraw_ = true;
  flush();
  return true;
}

void WindowHost::stop_display() {
  if (hot_recording_.is_open()) hot_recording_.discard();
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  staging_ = nullptr;
  window_ = nullptr;
}

pc::Picos WindowHost::virtual_now() const {
  const auto since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wall_anchor_);
  const int64_t ns = std::max<int64_t>(0, since.count());
  return virtual_anchor_ + static_cast<pc::Picos>(ns) * 1000;
}

WindowHost::Clock::time_point WindowHost::wall_of(pc::Picos t) const {
  const int64_t delta_ns = t >= virtual_anchor_
                               ? static_cast<int64_t>((t - virtual_anchor_) / 1000)
                               : -static_cast<int64_t>((virtual_anchor_ - t) / 1000);
  return wall_anchor_ + std::chrono::nanoseconds(delta_ns);
}

void WindowHost::reanchor(pc::Picos t) {
  wall_anchor_ = Clock::now();
  virtual_anchor_ = t;
}

void WindowHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  on_frame(machine, frame);
  if (hot_recording_.is_open()) hot_recording_.add(frame);
  present(frame);
  // Keep virtual time with the wall clock: sleep (handling events) until
  // the frame's time has come.
  if (Clock::now() > wall_of(frame.time) + kMaxLag) reanchor(frame.time);
  sleep_until(machine, wall_of(frame.time), false);
}

void WindowHost::wait_key(pc::Machine& machine) {
  if (!script_done()) {
    pc::Picos next = 0;
    if (script_key(machine, next) || ended()) return;
  }
  pump_events(machine, 0);
  if (ended() || machine.keyboard.code_waiting()) return;
  // Idle a frame at a time: sleep until the wall clock reaches the next
  // frame (or a key comes), then let the beam run up to it.
  const pc::Picos step = frame_step();
  pc::Picos next_frame = last_frame_time() + step;
  if (next_frame <= machine.now()) next_frame = machine.now() + step / 16;
  if (!sleep_until(machine, wall_of(next_frame), true)) return;
  machine.idle_until(next_frame);
}

bool WindowHost::sleep_until(pc::Machine& machine, Clock::time_point deadline, bool until_key) {
  for (;;) {
    if (ended() || machine.powered_off() || (until_key && machine.keyboard.code_waiting())) {
      return false;
    }
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return true;
    // A picture held back for the display's refresh is shown on time.
    const bool holding = changed_to_ > changed_from_ || redraw_;
    if (holding && Clock::now() >= next_present()) flush();
    const auto wake =
        holding ? std::min(left, std::max(Clock::duration::zero(), next_present() - Clock::now()))
                : left;
    if (wake >= std::chrono::milliseconds(1)) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake).count();
      pump_events(machine, static_cast<int>(ms));
    } else {
      std::this_thread::sleep_for(wake);
    }
  }
}

void WindowHost::pump_events(pc::Machine& machine, int timeout_ms) {
  SDL_Event event;
  bool have =
      timeout_ms > 0 ? SDL_WaitEventTimeout(&event, timeout_ms) != 0 : SDL_PollEvent(&event) != 0;
  while (have) {
    handle_event(machine, event);
    have = SDL_PollEvent(&event) != 0;
    while (!have && paused_ && !ended() && !machine.powered_off()) {
      // Paused: the machine stands still until resumed (or a signal).
      have = SDL_WaitEventTimeout(&event, 50) != 0;
    }
  }
  if (!notice_.empty() && Clock::now() > notice_until_) {
    notice_.clear();
    update_title();
  }
}

void WindowHost::handle_event(pc::Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      end_run(machine, 0, "");
      paused_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED) {
        // Laid out again for the new size, and shown at once.
        redraw_ = true;
        flush();
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keymod mod = static_cast<SDL_Keymod>(event.key.keysym.mod);
      const SDL_Keycode key = event.key.keysym.sym;
      // The text of this key (if any) follows it in the queue; by then the
      // modifier may be up again, so the text goes by this key's modifiers.
      text_blocked_ = host_modifier(mod);
      if ((mod & KMOD_ALT) != 0 && (mod & (KMOD_CTRL | KMOD_GUI)) == 0) {
        if (event.key.repeat != 0) break;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
          toggle_fullscreen();
        } else if (key == SDLK_s) {
          screenshot(machine);
        } else if (key == SDLK_r) {
          toggle_recording(machine);
        } else if (key == SDLK_p) {
          paused_ = !paused_;
          if (!paused_) reanchor(machine.now());
          update_title();
        } else if (key == SDLK_q) {
          end_run(machine, 0, "");
          paused_ = false;
        }
        break;
      }
      if (host_modifier(mod) || paused_) break;
      if (const auto dos = key_for_sdl(key)) machine.keyboard.push(dos->ascii, dos->scan);
      break;
    }
    case SDL_TEXTINPUT: {
      if (text_blocked_ || paused_) break;
      for (const char* p = event.text.text; *p != '\0'; ++p) {
        // Only ASCII reaches the program; other characters are dropped.
        if (static_cast<unsigned char>(*p) >= 0x80) continue;
        if (const auto dos = key_for_char(*p)) machine.keyboard.push(dos->ascii, dos->scan);
      }
      break;
    }
    default: break;
  }
}

void WindowHost::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  if (has_window_manager(window_)) {
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (fullscreen_) {
    // Without a window manager nobody grants the request (the window would
    // keep its size while SDL takes it for the screen's): the window covers
    // the screen itself.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
  } else {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  redraw_ = true;
  flush();
}

void WindowHost::present(const pc::Frame& frame) {
  // The picture at the mode's own size: rows repeated evenly collapse.
  const int repeat = frame.row_repeat > 0 ? frame.row_repeat : 1;
  const int w = frame.width, h = frame.lines / repeat;
  if (w != picture_w_ || h != picture_h_) {
    picture_w_ = w;
    picture_h_ = h;
    picture_.assign(size_t(w) * size_t(h), 0);
    redraw_ = true;
  }
  int from = h, to = 0;
  // A repeated picture (the idle menu, a still) costs no comparison.
  // (Repeats says so of the frame before, which must be the one taken.)
  const bool same = frame.repeats && !redraw_ && frame.number == taken_ + 1;
  taken_ = frame.number;
  for (int y = 0; y < h && !same; ++y) {
    const uint32_t* in = frame.rgb + size_t(y) * size_t(repeat) * size_t(w);
    uint32_t* row = picture_.data() + size_t(y) * size_t(w);
    if (std::memcmp(row, in, size_t(w) * 4) != 0) {
      std::memcpy(row, in, size_t(w) * 4);
      from = std::min(from, y);
      to = y + 1;
    }
  }
  if (from < to) {
    if (changed_to_ <= changed_from_) {
      changed_from_ = from;
      changed_to_ = to;
    } else {
      changed_from_ = std::min(changed_from_, from);
      changed_to_ = std::max(changed_to_, to);
    }
  }
  if (Clock::now() >= next_present()) flush();
}

void WindowHost::flush() {
  if (window_ == nullptr) return;
  const bool all = redraw_;
  if (!all && changed_to_ <= changed_from_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const uint32_t format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  SDL_Surface* target = surface;
  if (!direct) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
      if (staging_ == nullptr) return;
    }
    target = staging_;
  }
  if (all) {
    layout_ = lay_out(surface->w, surface->h, picture_w_, picture_h_, options().scaling,
                      options().square);
    const Rect& p = layout_.picture;
    if (!scaler_.configured_for(picture_w_, picture_h_, p.w, p.h, layout_.smooth_x,
                                layout_.smooth_y)) {
      scaler_.configure(picture_w_, picture_h_, p.w, p.h, layout_.smooth_x, layout_.smooth_y);
    }
  }
  const Rect& p = layout_.picture;
  int from = 0, to = p.h;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* pixels = static_cast<uint32_t*>(target->pixels);
  const size_t stride = size_t(target->pitch) / 4;
  if (all) {
    std::memset(target->pixels, 0, size_t(target->pitch) * size_t(target->h));
    scaler_.take_rows(picture_.data(), 0, picture_h_);
  } else {
    scaler_.take_rows(picture_.data(), changed_from_, changed_to_);
    std::tie(from, to) = scaler_.rows_reached(changed_from_, changed_to_);
  }
  if (p.w > 0 && picture_w_ > 0) {
    scaler_.draw_rows(from, to, pixels + size_t(p.y) * stride + size_t(p.x), stride);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_Rect band{0, p.y + from, surface->w, to - from};
  if (all) band = SDL_Rect{0, 0, surface->w, surface->h};
  if (!direct) SDL_BlitSurface(staging_, &band, surface, &band);
  if (band.h > 0) SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  redraw_ = false;
  changed_from_ = changed_to_ = 0;
  last_present_ = Clock::now();
}

void WindowHost::screenshot(pc::Machine& machine) {
  const pc::Frame* last = machine.last_frame();
  if (last == nullptr) {
    notify("no frame to save yet");
    return;
  }
  Picture p = picture_from_frame(*last);
  if (options().aspect_png) p = monitor_picture(p, options());
  std::string error;
  // Another process may take the name between the look and the write:
  // try the next one.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string path = unique_path(current_directory(), "wxl", ".png");
    if (write_png_file(path, p, error, true)) {
      notify("wrote " + path);
      return;
    }
  }
  notify(error);
}

void WindowHost::toggle_recording(pc::Machine& machine) {
  if (hot_recording_.is_open()) {
    const std::string path = hot_recording_.path();
    if (hot_recording_.finish(last_frame_time() + last_period())) {
      notify("wrote " + path + " (" + std::to_string(hot_recording_.frames_written()) + " frames)");
    } else {
      notify(hot_recording_.error());
    }
    return;
  }
  (void)machine;
  const std::string path = unique_path(current_directory(), "wxl", ".gif");
  if (hot_recording_.open(path, true)) {
    notify("recording " + path + " (Alt+R stops)");
  } else {
    notify(hot_recording_.error());
  }
}

void WindowHost::notify(const std::string& message) {
  std::fprintf(stderr, "wxl: %s\n", message.c_str());
  notice_ = message;
  notice_until_ = Clock::now() + std::chrono::seconds(4);
  update_title();
}

void WindowHost::update_title() {
  std::string title = kTitle;
  if (paused_) title += " [paused: Alt+P resumes]";
  if (!notice_.empty()) title += " - " + notice_;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace host
