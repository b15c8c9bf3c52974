// The window: SDL2, real time (virtual time follows the wall clock), every
// mode in the same 4:3 monitor box (monitor_layout.h), keys as DOS key
// codes, Alt hot-keys for the host. Closing the window ends the run (0).
// It draws into SDL's window surface with its own scaler: only the rows
// that changed are scaled and sent, at most once per display refresh, which
// is the cheapest path on a software display and cheap enough on any.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/hot_keys.h"
#include "host/monitor_layout.h"
#include "host/monitor_scaler.h"
#include "host/recording.h"
#include "host/time_control.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace host {

struct WindowLibrary;

class WindowHost final : public FrontEnd {
 public:
  explicit WindowHost(const Options& options);
  ~WindowHost() override;
  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  // A scan-line step's stop: holds mid-frame.
  void stop(pc::Machine& machine) override;

 protected:
  bool start_display(std::string& error) override;
  void stop_display() override;

 private:
  using Clock = std::chrono::steady_clock;
  // Handles the events that are queued, first waiting up to `timeout_ms`
  // for one; while paused, waits until resumed or quit.
  void pump_events(pc::Machine& machine, int timeout_ms);
  // Sleeps, handling events, until `deadline`; false when the run ended or
  // (with `until_key`) a key came first.
  bool sleep_until(pc::Machine& machine, Clock::time_point deadline, bool until_key);
  void handle_event(pc::Machine& machine, const SDL_Event& event);
  // Takes the frame's picture; shows it now, or at the next display
  // refresh if one was shown less than a refresh ago.
  void present(const pc::Frame& frame);
  // Shows what changed since the last time (everything after `redraw_`).
  void flush();
  Clock::time_point next_present() const { return last_present_ + refresh_; }
  // Wall-clock time as virtual time, and the other way.
  pc::Picos virtual_now() const;
  Clock::time_point wall_of(pc::Picos t) const;
  void reanchor(pc::Picos t);
  // Holds the machine (the time controls say so), handling events, until
  // it runs again or the run ends.
  void hold(pc::Machine& machine);
  void act(pc::Machine& machine, HotAction action);
  void toggle_inspector(pc::Machine& machine);
  // Pause, step, speed and recording, as the border shows them; empty
  // when running at x1 without a recording.
  std::string status_text() const;
  // The help overlay and the status strip, over what flush() drew.
  void draw_overlays(uint32_t* pixels, size_t stride, int w, int h);
  void toggle_fullscreen();
  void screenshot(pc::Machine& machine);
  void toggle_recording(pc::Machine& machine);
  void notify(const std::string& message);
  void update_title();

  const WindowLibrary* sdl_ = nullptr;  // loaded by start_display
  SDL_Window* window_ = nullptr;
  SDL_Surface* staging_ = nullptr;  // when the window's pixels are not 0x00RRGGBB
  // The picture at the mode's own size, and the rows [changed_from_,
  // changed_to_) that changed since they were last shown.
  std::vector<uint32_t> picture_;
  int picture_w_ = 0, picture_h_ = 0;
  int changed_from_ = 0, changed_to_ = 0;
  uint64_t taken_ = UINT64_MAX;  // number of the frame taken last
  bool redraw_ = true;           // the window or the picture's size changed: all again
  MonitorLayout layout_;
  MonitorScaler scaler_;
  Clock::duration refresh_ = std::chrono::microseconds(16667);
  Clock::time_point last_present_{};
  Clock::time_point wall_anchor_{};
  pc::Picos virtual_anchor_ = 0;
  TimeControl time_;
  // Where the machine is held, for the title and the status.
  uint64_t held_frame_ = 0;
  uint32_t held_line_ = 0;
  bool help_ = false;
  std::string shown_status_;  // the status the layout was made for
  // The window's size before the inspector made it larger.
  int before_inspector_w_ = 0, before_inspector_h_ = 0;
  bool inspector_started_ = false;  // --inspect opened it
  bool text_blocked_ = false;       // the last key pressed had Alt, Ctrl or GUI
  bool fullscreen_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;               // the window's place before fullscreen (without a window manager)
  Recording hot_recording_;  // Alt+R, in --record-format
  std::string notice_;
  Clock::time_point notice_until_{};
};

}  // namespace host
