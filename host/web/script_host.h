// The page's host for a scripted run. Its rules are the headless runner's,
// so the same script gives the same frames: keys typed by the shared key
// feeder, virtual time jumping to the next key while the program waits, the
// run ending when the program ends, at the frame or time limit, or (on the
// first frame scanned wholly after) when the program waits for a key and the
// script has none left. Frame hashes are kept as wxl --frame-hashes writes
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/key_script.h"
#include "host/web/options.h"
#include "host/web/picture.h"
#include "pc/machine/host.h"

namespace web {

// Exit statuses, as wxl's.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoKeysLeft = 3;

class ScriptHost final : public pc::Host {
 public:
  ScriptHost(const PageOptions& options, host::KeyFeeder feeder)
      : options_(options), feeder_(std::move(feeder)) {}

  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  void console_output(std::string_view text) override;

  // Shows the machine's last frame, if it delivered one.
  void present_last(const pc::Machine& machine);

  bool ended() const { return ended_; }  // the host ended the run
  int status() const { return status_; }
  const std::string& message() const { return message_; }
  const std::string& hashes() const { return hashes_; }
  uint64_t frames_seen() const { return frames_seen_; }

 private:
  // Ends the run with `status` at the next bus access.
  void end_run(pc::Machine& machine, int status, const std::string& message);
  // Ends the run at the first frame scanned wholly after now, so that the
  // last picture shows what the program drew last; at once when the
  // machine shows no frames.
  void end_run_after_frame(pc::Machine& machine, int status, const std::string& message);
  // Types the next key if it is due (true); otherwise `next` is the virtual
  // time to idle to: the key's time or a frame ahead, within the time
  // limit. Ends the run where the script cannot go on.
  bool script_key(pc::Machine& machine, pc::Picos& next);
  pc::Picos frame_step() const;
  void present(const pc::Frame& frame);

  const PageOptions& options_;
  host::KeyFeeder feeder_;
  Picture picture_;
  std::string hashes_;
  uint64_t frames_seen_ = 0;
  pc::Picos last_period_ = 0;
  pc::Picos last_frame_time_ = 0;
  double last_yield_ms_ = 0;
  bool end_at_next_frame_ = false;
  pc::Picos end_request_time_ = 0;
  int next_frame_status_ = 0;
  std::string next_frame_message_;
  bool ended_ = false;
  int status_ = 0;
  std::string message_;
};

}  // namespace web
