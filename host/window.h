// The window: SDL2, real time (virtual time follows the wall clock), the
// picture letterboxed at a whole scale with sharp pixels, keys as DOS key
// codes, Alt hot-keys for the host. Closing the window ends the run (0).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/gif_writer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host {

class WindowHost final : public FrontEnd {
 public:
  explicit WindowHost(const Options& options);
  ~WindowHost() override;
  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;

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
  void present(const pc::Frame& frame);
  void redraw();
  // Wall-clock time as virtual time, and the other way.
  pc::Picos virtual_now() const;
  Clock::time_point wall_of(pc::Picos t) const;
  void reanchor(pc::Picos t);
  void screenshot(pc::Machine& machine);
  void toggle_recording(pc::Machine& machine);
  void notify(const std::string& message);
  void update_title();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  // The picture on screen: scan-line pixels and its own size.
  std::vector<uint32_t> shown_;
  int shown_w_ = 0, shown_lines_ = 0, shown_rows_ = 0;
  bool dirty_ = true;
  Clock::time_point wall_anchor_{};
  pc::Picos virtual_anchor_ = 0;
  bool paused_ = false;
  bool text_blocked_ = false;  // the last key pressed had Alt, Ctrl or GUI
  bool fullscreen_ = false;
  GifRecorder hot_recording_;
  std::string notice_;
  Clock::time_point notice_until_{};
};

}  // namespace host
