// SDL2 window front end.
#include "host/window.h"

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
#include "host/window_library.h"
#include "host/window_manager.h"
#include "host/window_overlay.h"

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

// The character hot_action_for() takes for an SDL key; 0 for none.
char hot_key_char(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>(key);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return '\r';
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return '-';
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return '=';
    case SDLK_0:
    case SDLK_KP_0: return '0';
    default: return 0;
  }
}

// Actions a held key repeats: the steps and the speed.
bool repeats(HotAction action) {
  return action == HotAction::StepFrame || action == HotAction::StepLine ||
         action == HotAction::Slower || action == HotAction::Faster;
}

// The inspector's view at the monitor's 2x.
constexpr int kInspectorW = 1280;
constexpr int kInspectorH = 720;

}  // namespace

WindowHost::WindowHost(const Options& options) : FrontEnd(options) {}

WindowHost::~WindowHost() {
  stop_display();
}

bool WindowHost::start_display(std::string& error) {
  const char* kHeadlessHint =
      "; run without a window: wxl --headless --keys SCRIPT --record run.gif";
  std::string unloadable;
  sdl_ = window_library(unloadable);
  if (sdl_ == nullptr) {
    error = "no display (cannot load SDL: " + unloadable + ")" + kHeadlessHint;
    return false;
  }
  // The window's pixels go to the display as they are (shared memory under
  // X11): a GL texture in between only adds work, and with a software GL
  // (a virtual or remote display) a great deal of it.
  sdl_->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM end the run as an interruption (the front end's
  // handlers), not as a closed window.
  sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool chosen = env_set("SDL_VIDEODRIVER");
  // Without a display server only a console display could serve; SDL's
  // invisible drivers (offscreen, dummy) count as none unless asked for.
  if (!chosen && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
    sdl_->SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
  }
  // Before SDL's video starts: SDL puts back the handler it found when its
  // video stops, before it closes its connections, whose last errors then
  // still come to ours.
  drop_messages_to_closed_windows(*sdl_);
  if (sdl_->SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + sdl_->SDL_GetError() + ")" + kHeadlessHint;
    sdl_->SDL_Quit();
    return false;
  }
  const std::string driver = sdl_->SDL_GetCurrentVideoDriver();
  if (!chosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    error =
        std::string("no display (no X11 or Wayland server, no console display)") + kHeadlessHint;
    sdl_->SDL_Quit();
    return false;
  }
  int scale = options().scale;
  int w = 0, h = 0;
  if (scale == 0) {
    // The largest of scales 1 to 4 that leaves room on the desktop.
    SDL_DisplayMode desktop;
    const bool known = sdl_->SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    scale = 4;
    while (scale > 1) {
      window_size_for_scale(scale, options().square, w, h);
      if (!known || (w <= desktop.w * 9 / 10 && h <= desktop.h * 85 / 100)) break;
      --scale;
    }
  }
  window_size_for_scale(scale, options().square, w, h);
  if (options().inspect) {
    // Room for the inspector's view with the monitor at 2x, where the
    // desktop has it.
    SDL_DisplayMode desktop;
    if (sdl_->SDL_GetDesktopDisplayMode(0, &desktop) != 0 ||
        (desktop.w >= kInspectorW && desktop.h >= kInspectorH)) {
      before_inspector_w_ = w;
      before_inspector_h_ = h;
      w = std::max(w, kInspectorW);
      h = std::max(h, kInspectorH);
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options().fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullscreen_ = options().fullscreen;
  window_ =
      sdl_->SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window_ == nullptr || sdl_->SDL_GetWindowSurface(window_) == nullptr) {
    error = std::string("no display (cannot open a window: ") + sdl_->SDL_GetError() +
            "); run without a window: wxl --headless --keys SCRIPT --record run.gif";
    stop_display();
    return false;
  }
  // The smallest window in which no mode's picture is shrunk by more than
  // half, so that every row and column still counts in the mix.
  sdl_->SDL_SetWindowMinimumSize(window_, 360, 270);
  SDL_DisplayMode mode;
  if (sdl_->SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_ = std::chrono::microseconds(1000000 / mode.refresh_rate);
  }
  sdl_->SDL_StartTextInput();
  reanchor(0);
  redraw_ = true;
  flush();
  return true;
}

void WindowHost::stop_display() {
  if (hot_recording_.is_open()) hot_recording_.discard();
  if (staging_ != nullptr) sdl_->SDL_FreeSurface(staging_);
  if (window_ != nullptr) {
    sdl_->SDL_DestroyWindow(window_);
    sdl_->SDL_Quit();
  }
  staging_ = nullptr;
  window_ = nullptr;
}

pc::Picos WindowHost::virtual_now() const {
  const auto since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wall_anchor_);
  const int64_t ns = std::max<int64_t>(0, since.count());
  // Slow motion and fast forward: virtual time at speed() times the wall's.
  return virtual_anchor_ + static_cast<pc::Picos>(static_cast<double>(ns) * 1000.0 * time_.speed());
}

WindowHost::Clock::time_point WindowHost::wall_of(pc::Picos t) const {
  const double speed = time_.speed();
  const int64_t delta_ns =
      t >= virtual_anchor_
          ? static_cast<int64_t>(static_cast<double>(t - virtual_anchor_) / 1000.0 / speed)
          : -static_cast<int64_t>(static_cast<double>(virtual_anchor_ - t) / 1000.0 / speed);
  return wall_anchor_ + std::chrono::nanoseconds(delta_ns);
}

void WindowHost::reanchor(pc::Picos t) {
  wall_anchor_ = Clock::now();
  virtual_anchor_ = t;
}

void WindowHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  if (!inspector_started_) {
    // --inspect: open from the first frame on.
    inspector_started_ = true;
    if (options().inspect) {
      show_inspector(machine, true);
      redraw_ = true;
    }
  }
  on_frame(machine, frame);
  if (hot_recording_.is_open()) hot_recording_.add(frame);
  present(frame);
  if (time_.at_frame(machine, frame)) {
    held_frame_ = frame.number;
    held_line_ = machine.vga.beam_line();
    hold(machine);
    return;
  }
  // Keep virtual time with the wall clock: sleep (handling events) until
  // the frame's time has come.
  if (Clock::now() > wall_of(frame.time) + kMaxLag) reanchor(frame.time);
  sleep_until(machine, wall_of(frame.time), false);
}

void WindowHost::stop(pc::Machine& machine) {
  if (!time_.at_stop(machine)) return;
  const pc::Frame& picture = time_.beam_picture();
  if (inspect::Inspector* in = inspector()) {
    in->on_step(machine, picture.rgb, picture.width, picture.lines);
  }
  present(picture);
  held_frame_ = picture.number;
  held_line_ = machine.vga.beam_line();
  hold(machine);
}

void WindowHost::hold(pc::Machine& machine) {
  update_title();
  redraw_ = true;
  flush();
  while (time_.holding() && !ended() && !machine.powered_off()) pump_events(machine, 100);
  // Virtual time stood still.
  reanchor(machine.now());
  update_title();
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
  bool have = timeout_ms > 0 ? sdl_->SDL_WaitEventTimeout(&event, timeout_ms) != 0
                             : sdl_->SDL_PollEvent(&event) != 0;
  while (have) {
    handle_event(machine, event);
    have = sdl_->SDL_PollEvent(&event) != 0;
  }
  if (!notice_.empty() && Clock::now() > notice_until_) {
    notice_.clear();
    update_title();
  }
}

void WindowHost::handle_event(pc::Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: end_run(machine, 0, ""); break;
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
        HotAction action;
        if (!hot_action_for(hot_key_char(key), action)) break;
        if (event.key.repeat != 0 && !repeats(action)) break;
        act(machine, action);
        break;
      }
      // Paused, the program gets no keys: it could not take them now.
      if (host_modifier(mod) || time_.paused()) break;
      if (const auto dos = key_for_sdl(key)) machine.keyboard.push(dos->ascii, dos->scan);
      break;
    }
    case SDL_TEXTINPUT: {
      if (text_blocked_ || time_.paused()) break;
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

void WindowHost::act(pc::Machine& machine, HotAction action) {
  switch (action) {
    case HotAction::Fullscreen: toggle_fullscreen(); return;
    case HotAction::Screenshot: screenshot(machine); return;
    case HotAction::Record: toggle_recording(machine); break;
    case HotAction::Pause: time_.apply(TimeCommand::Pause, machine); break;
    case HotAction::StepFrame: time_.apply(TimeCommand::StepFrame, machine); break;
    case HotAction::StepLine: time_.apply(TimeCommand::StepLine, machine); break;
    case HotAction::Slower:
    case HotAction::Faster:
    case HotAction::NormalSpeed:
      time_.apply(action == HotAction::Slower   ? TimeCommand::Slower
                  : action == HotAction::Faster ? TimeCommand::Faster
                                                : TimeCommand::NormalSpeed,
                  machine);
      // Paced anew from here at the new speed.
      reanchor(machine.now());
      break;
    case HotAction::Inspector: toggle_inspector(machine); break;
    case HotAction::MemoryLayout:
      if (inspect::Inspector* in = inspector()) {
        in->layout = in->layout == inspect::MemoryLayout::Pixels ? inspect::MemoryLayout::Planes
                                                                 : inspect::MemoryLayout::Pixels;
      }
      break;
    case HotAction::Help: help_ = !help_; break;
    case HotAction::Quit: end_run(machine, 0, ""); return;
  }
  update_title();
  redraw_ = true;
  flush();
}

void WindowHost::toggle_inspector(pc::Machine& machine) {
  const bool open = !inspector_shown();
  show_inspector(machine, open);
  inspect::Inspector* in = inspector();
  if (open && in != nullptr && !in->has_frame()) {
    // Opened while held: the view shows where the machine stands.
    if (time_.holding() && time_.mid_frame()) {
      const pc::Frame& p = time_.beam_picture();
      in->on_step(machine, p.rgb, p.width, p.lines);
    } else if (const pc::Frame* last = machine.last_frame()) {
      in->on_frame(machine, *last);
    }
  }
  if (!fullscreen_) {
    int w = 0, h = 0;
    sdl_->SDL_GetWindowSize(window_, &w, &h);
    if (open && (w < kInspectorW || h < kInspectorH)) {
      SDL_DisplayMode desktop;
      if (sdl_->SDL_GetDesktopDisplayMode(0, &desktop) != 0 ||
          (desktop.w >= kInspectorW && desktop.h >= kInspectorH)) {
        before_inspector_w_ = w;
        before_inspector_h_ = h;
        const int nw = std::max(w, kInspectorW), nh = std::max(h, kInspectorH);
        sdl_->SDL_SetWindowSize(window_, nw, nh);
        // Kept on the screen: moved back as far as it grew past its edge.
        SDL_Rect screen;
        int x = 0, y = 0;
        sdl_->SDL_GetWindowPosition(window_, &x, &y);
        if (sdl_->SDL_GetDisplayBounds(std::max(0, sdl_->SDL_GetWindowDisplayIndex(window_)),
                                       &screen) == 0) {
          x = std::max(screen.x, std::min(x, screen.x + screen.w - nw));
          y = std::max(screen.y, std::min(y, screen.y + screen.h - nh));
          sdl_->SDL_SetWindowPosition(window_, x, y);
        }
      }
    } else if (!open && before_inspector_w_ > 0) {
      sdl_->SDL_SetWindowSize(window_, before_inspector_w_, before_inspector_h_);
      before_inspector_w_ = before_inspector_h_ = 0;
    }
  }
  redraw_ = true;
}

std::string WindowHost::status_text() const {
  std::string s;
  if (time_.paused()) {
    if (time_.holding()) {
      s = "PAUSED at machine frame " + std::to_string(held_frame_) + " line " +
          std::to_string(held_line_) + (time_.mid_frame() ? " (mid-frame)" : "");
    } else {
      s = "PAUSED";
    }
    s += "  Alt+P resumes, Alt+F/Alt+L step";
  }
  if (time_.speed_index() != TimeControl::kNormal) {
    s += std::string(s.empty() ? "" : "  ") + "speed " + time_.speed_text();
  }
  if (hot_recording_.is_open()) s += std::string(s.empty() ? "" : "  ") + "REC";
  return s;
}

void WindowHost::draw_overlays(uint32_t* pixels, size_t stride, int w, int h) {
  if (!inspector_shown() && !shown_status_.empty()) {
    const int scale = w >= 1280 && h - (layout_.box.y + layout_.box.h) >= 2 * kStatusStrip ? 2 : 1;
    put_canvas(status_strip(shown_status_, w / scale), scale, pixels, stride, w, h, 0,
               h - kStatusStrip * scale);
  }
  if (help_) {
    const inspect::Canvas panel = help_panel();
    const int scale =
        w >= 2 * static_cast<int>(panel.width) + 16 && h >= 2 * static_cast<int>(panel.height) + 16
            ? 2
            : 1;
    put_canvas(panel, scale, pixels, stride, w, h, (w - static_cast<int>(panel.width) * scale) / 2,
               (h - static_cast<int>(panel.height) * scale) / 2);
  }
}

void WindowHost::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  if (has_window_manager(*sdl_, window_)) {
    sdl_->SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (fullscreen_) {
    // Without a window manager nobody grants the request (the window would
    // keep its size while SDL takes it for the screen's): the window covers
    // the screen itself.
    sdl_->SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    sdl_->SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen;
    if (sdl_->SDL_GetDisplayBounds(std::max(0, sdl_->SDL_GetWindowDisplayIndex(window_)),
                                   &screen) == 0) {
      sdl_->SDL_SetWindowPosition(window_, screen.x, screen.y);
      sdl_->SDL_SetWindowSize(window_, screen.w, screen.h);
    }
  } else {
    sdl_->SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    sdl_->SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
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
  // The inspector's view shows every frame's state, changed or not.
  if (inspector_shown()) redraw_ = true;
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
  const std::string status = status_text();
  if (status != shown_status_) {
    // The strip may need room below the box: laid out again.
    shown_status_ = status;
    redraw_ = true;
  }
  const bool inspecting = inspector_shown() && inspector() != nullptr;
  const bool all = redraw_ || inspecting || help_;
  if (!all && changed_to_ <= changed_from_) return;
  SDL_Surface* surface = sdl_->SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const uint32_t format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  SDL_Surface* target = surface;
  if (!direct) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) sdl_->SDL_FreeSurface(staging_);
      staging_ = sdl_->SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                      SDL_PIXELFORMAT_RGB888);
      if (staging_ == nullptr) return;
    }
    target = staging_;
  }
  if (inspecting) {
    // The inspector's view fills the window, its monitor among it.
    inspect::Inspector& in = *inspector();
    in.host_status = status;
    const inspect::Canvas& view =
        in.draw(static_cast<uint32_t>(surface->w), static_cast<uint32_t>(surface->h));
    if (SDL_MUSTLOCK(target)) sdl_->SDL_LockSurface(target);
    auto* out = static_cast<uint32_t*>(target->pixels);
    const size_t pitch = size_t(target->pitch) / 4;
    for (uint32_t y = 0; y < view.height; ++y) {
      std::memcpy(out + y * pitch, &view.rgb[size_t{y} * view.width], size_t{view.width} * 4);
    }
    draw_overlays(out, pitch, surface->w, surface->h);
    if (SDL_MUSTLOCK(target)) sdl_->SDL_UnlockSurface(target);
    SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!direct) sdl_->SDL_UpperBlit(staging_, &whole, surface, &whole);
    sdl_->SDL_UpdateWindowSurfaceRects(window_, &whole, 1);
    redraw_ = false;
    changed_from_ = changed_to_ = 0;
    last_present_ = Clock::now();
    return;
  }
  if (all) {
    layout_ = lay_out(surface->w, surface->h, picture_w_, picture_h_, options().scaling,
                      options().square);
    // Text at 2x in a window 1280 wide or more (fullscreen on most screens).
    const int strip = (surface->w >= 1280 ? 2 : 1) * kStatusStrip;
    if (!status.empty() && surface->h - (layout_.box.y + layout_.box.h) < strip) {
      // The status goes on the border below the box, never on the picture.
      layout_ = lay_out(surface->w, surface->h - strip, picture_w_, picture_h_, options().scaling,
                        options().square);
    }
    const Rect& p = layout_.picture;
    if (!scaler_.configured_for(picture_w_, picture_h_, p.w, p.h, layout_.smooth_x,
                                layout_.smooth_y)) {
      scaler_.configure(picture_w_, picture_h_, p.w, p.h, layout_.smooth_x, layout_.smooth_y);
    }
  }
  const Rect& p = layout_.picture;
  int from = 0, to = p.h;
  if (SDL_MUSTLOCK(target)) sdl_->SDL_LockSurface(target);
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
  if (all) draw_overlays(pixels, stride, surface->w, surface->h);
  if (SDL_MUSTLOCK(target)) sdl_->SDL_UnlockSurface(target);
  SDL_Rect band{0, p.y + from, surface->w, to - from};
  if (all) band = SDL_Rect{0, 0, surface->w, surface->h};
  if (!direct) sdl_->SDL_UpperBlit(staging_, &band, surface, &band);
  if (band.h > 0) sdl_->SDL_UpdateWindowSurfaceRects(window_, &band, 1);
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
  const std::string path =
      unique_path(current_directory(), "wxl", record_extension(options().record_format));
  int w = 0, h = 0;
  window_size_for_scale(options().scale > 0 ? options().scale : 2, false, w, h);
  if (hot_recording_.open(path, w, h, true)) {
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
  if (time_.holding()) {
    title += " [paused at machine frame " + std::to_string(held_frame_) + " line " +
             std::to_string(held_line_) + ": Alt+P resumes]";
  } else if (time_.paused()) {
    title += " [paused: Alt+P resumes]";
  }
  if (!notice_.empty()) title += " - " + notice_;
  if (window_ != nullptr) sdl_->SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace host
