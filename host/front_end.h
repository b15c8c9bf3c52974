// What every front end does around the machine: builds it from the options,
// shows the DOS prompt, runs the program, types the key script, writes the
// outputs and turns the way the run ended into an exit status. A front end
// (headless runner, window) implements pc::Host on top of it: frame() calls
// on_frame(), wait_key() calls script_key().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/gif_writer.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/output_file.h"
#include "pc/machine/host.h"
#include "pc/machine/machine.h"

namespace host {

// Exit statuses of wxl itself (others are the program's).
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoKeysLeft = 3;

class FrontEnd : public pc::Host {
 public:
  explicit FrontEnd(const Options& options);
  ~FrontEnd() override;

  // Reads the key script and opens the outputs; false with a one-line
  // message in `error` (a bad command line).
  bool prepare(std::string& error);
  // Runs the program to its end; the exit status.
  int run();

  void console_output(std::string_view text) override;

 protected:
  // Records the frame, types due keys, applies --frames and --seconds.
  void on_frame(pc::Machine& machine, const pc::Frame& frame);
  // For wait_key(): types the next script key if due. Returns true when it
  // did; otherwise `next` is the virtual time the run should idle to (the
  // key's time or a frame ahead), or the run has ended (machine off).
  bool script_key(pc::Machine& machine, pc::Picos& next);
  // Ends the run with `status` and `message` (to standard error; empty for
  // none) at the next bus access.
  void end_run(pc::Machine& machine, int status, const std::string& message);
  // Ends the run at the first frame scanned wholly after now, so that the
  // outputs show what the program drew last; at once when the machine
  // shows no frames.
  void end_run_after_frame(pc::Machine& machine, int status, const std::string& message);
  bool ended() const { return ended_; }
  // Whether the script has no keys left.
  bool script_done() const { return feeder_.done(); }
  // The last frame seen, its picture at the mode's own size.
  const Options& options() const { return options_; }
  uint64_t frames_seen() const { return frames_seen_; }
  // Hooks for the window.
  virtual bool start_display(std::string& /*error*/) { return true; }
  virtual void stop_display() {}

 private:
  friend void after_demo_hook(char key);
  void after_demo(char key);
  void write_prompt(pc::Machine& machine);
  bool finish_outputs(pc::Machine& machine);

  Options options_;
  KeyFeeder feeder_;
  pc::Machine* machine_ = nullptr;
  uint64_t frames_seen_ = 0;
  pc::Picos last_period_ = 0;
  pc::Picos last_frame_time_ = 0;
  bool ended_ = false;
  int end_status_ = 0;
  // End the run at the next frame (its picture shows what was drawn last),
  // with this status and message.
  bool end_at_next_frame_ = false;
  pc::Picos end_request_time_ = 0;
  int next_frame_status_ = 0;
  std::string next_frame_message_;
  OutputFile hashes_;
  GifRecorder recorder_;
};

}  // namespace host
