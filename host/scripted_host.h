// The rules of a scripted run, shared by every front end (wxl's and the
// page's) so that the same script gives the same frames everywhere: keys
// typed by the key feeder, virtual time jumping to the next key while the
// program waits, the run ending at the frame or time limit, or, on the first
// frame scanned wholly after, when the program waits for a key and the
// script has none left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "host/key_script.h"
#include "pc/machine/host.h"
#include "pc/machine/machine.h"

namespace host {

// Exit statuses of wxl itself (others are the program's).
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoKeysLeft = 3;

// Where a run ends by itself; 0 for no limit.
struct RunLimits {
  uint64_t frames = 0;  // after this many frames
  double seconds = 0;   // at the first frame at or past this virtual time
};

class ScriptedHost : public pc::Host {
 public:
  bool ended() const { return ended_; }  // the host ended the run
  int end_status() const { return end_status_; }
  const std::string& end_message() const { return end_message_; }
  uint64_t frames_seen() const { return frames_seen_; }

 protected:
  explicit ScriptedHost(RunLimits limits, KeyFeeder feeder = {})
      : limits_(limits), feeder_(std::move(feeder)) {}

  KeyFeeder& feeder() { return feeder_; }
  // Whether the script has no keys left.
  bool script_done() const { return feeder_.done(); }
  // The last frame seen: its time and period (0 before the first).
  pc::Picos last_frame_time() const { return last_frame_time_; }
  pc::Picos last_period() const { return last_period_; }
  // The last frame's period, or a 70 Hz frame before the first.
  pc::Picos frame_step() const;

  // A frame's first step: counts it. True when the run goes on, so the
  // front end records the frame (frames_seen() - 1 is its number, from 0).
  bool count_frame(const pc::Frame& frame);
  // A frame's last step: ends a run waiting for this frame, types due keys,
  // applies the limits.
  void apply_frame_rules(pc::Machine& machine, const pc::Frame& frame);
  // For wait_key(): types the next script key if due. Returns true when it
  // did; otherwise `next` is the virtual time the run should idle to (the
  // key's time or a frame ahead, within the time limit), or the run has
  // ended (machine off).
  bool script_key(pc::Machine& machine, pc::Picos& next);
  // A front end driven by the script alone (no person types) calls this
  // once: with no keys left and the trailing waits passed, a program that
  // waits for a key, or tests for one, ends the run after the next frame
  // with kExitNoKeysLeft and a message, `hint` appended; unless --frames or
  // --seconds holds the run to its limit.
  void end_when_out_of_keys(std::string hint) {
    out_of_keys_ends_ = true;
    out_of_keys_hint_ = std::move(hint);
  }
  // wait_key() of such a front end: types the next key or idles to it;
  // with no keys left, ends the run or idles to its limit.
  void wait_for_script(pc::Machine& machine);

  // Ends the run with `status` and `message` (empty for none) at the next
  // bus access.
  void end_run(pc::Machine& machine, int status, const std::string& message);
  // For a front end that goes on after the script (the page, live): the
  // end of the run is only reported (ended(), run_ended()); the machine is
  // not powered off and the program runs on.
  void keep_running_after_end() { keep_running_ = true; }
  // Ends the run at the first frame scanned wholly after now, so that the
  // outputs show what the program drew last; at once when the machine
  // shows no frames.
  void end_run_after_frame(pc::Machine& machine, int status, const std::string& message);
  // Called once, when the run is ended.
  virtual void run_ended(const std::string& /*message*/) {}

 private:
  bool held_by_limits() const { return limits_.frames != 0 || limits_.seconds > 0; }
  // The no-keys-left message, as of now.
  std::string out_of_keys_message(const pc::Machine& machine) const;
  // Ends the run at the first frame scanned wholly after now.
  void request_end_after_frame(const pc::Machine& machine, int status, const std::string& message);

  RunLimits limits_;
  KeyFeeder feeder_;
  uint64_t frames_seen_ = 0;
  pc::Picos last_period_ = 0;
  pc::Picos last_frame_time_ = 0;
  bool ended_ = false;
  int end_status_ = 0;
  std::string end_message_;
  // End the run at the next frame (its picture shows what was drawn last),
  // with this status and message.
  bool end_at_next_frame_ = false;
  pc::Picos end_request_time_ = 0;
  int next_frame_status_ = 0;
  std::string next_frame_message_;
  bool keep_running_ = false;
  bool out_of_keys_ends_ = false;
  std::string out_of_keys_hint_;
  // Polls for a key the program made without getting one, counted from
  // the frame at which the script was first seen done.
  bool polls_marked_ = false;
  uint64_t polls_mark_ = 0;
};

// Seconds of virtual time.
double seconds_of(pc::Picos t);

}  // namespace host
