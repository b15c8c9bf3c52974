// Scripted runs in the page. The rules are the headless runner's, so the
// same script gives the same frames: keys typed by the shared key feeder,
// virtual time jumping to the next key while the program waits, the run
// ending when the program ends, at the frame limit, or when the program
// waits for a key and the script has none left.
#include "host/web/script_run.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "host/frame_hash.h"
#include "host/key_script.h"
#include "host/web/page.h"
#include "host/web/picture.h"
#include "host/web/prompt.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"

namespace web {

namespace {

// Exit statuses, as wxl's.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoKeysLeft = 3;

// Unthrottled, the machine still lets the page draw and breathe this often.
constexpr double kYieldEveryMs = 50;

double seconds_of(pc::Picos t) {
  return static_cast<double>(t) / static_cast<double>(pc::kPicosPerSecond);
}

class ScriptHost final : public pc::Host {
 public:
  ScriptHost(const PageOptions& options, host::KeyFeeder feeder)
      : options_(options), feeder_(std::move(feeder)) {}

  void frame(pc::Machine& machine, const pc::Frame& frame) override {
    ++frames_seen_;
    last_period_ = frame.period;
    last_frame_time_ = frame.time;
    if (ended_) return;
    if (options_.hashes) {
      char line[48];
      std::snprintf(line, sizeof line, "%" PRIu64 " %016" PRIx64 "\n", frame.number,
                    host::frame_hash(frame));
      hashes_ += line;
    }
    feeder_.observe(machine, frames_seen_);
    if (options_.max_frames != 0 && frames_seen_ >= options_.max_frames) {
      end_run(machine, 0, "");
      return;
    }
    if (page_now() - last_yield_ms_ >= kYieldEveryMs) {
      picture_.take(frame);
      page_present(picture_.rgba(), picture_.width(), picture_.rows());
      page_sleep(0);
      last_yield_ms_ = page_now();
    }
  }

  void wait_key(pc::Machine& machine) override {
    if (ended_) return;
    if (feeder_.done()) {
      char message[160];
      std::snprintf(message, sizeof message,
                    "the program waits for a key and the key script has none left (after %llu "
                    "frames, %.2f s)",
                    static_cast<unsigned long long>(frames_seen_), seconds_of(machine.now()));
      end_run(machine, kExitNoKeysLeft, message);
      return;
    }
    if (feeder_.observe(machine, frames_seen_)) return;
    const pc::Picos now = machine.now();
    const pc::Picos frame_step = last_period_ != 0 ? last_period_ : pc::kPicosPerSecond / 70;
    pc::Picos next = feeder_.due_time();
    if (feeder_.waits_for_frames(frames_seen_)) {
      // Frames must come from the beam; a machine that shows none would
      // wait for ever.
      if (now > last_frame_time_ + pc::kPicosPerSecond) {
        end_run(machine, kExitFailed,
                "the key script waits for frames, but the machine has shown none for a second");
        return;
      }
      if (next < now + frame_step) next = now + frame_step;
    }
    if (next <= now) next = now + 1;
    machine.idle_until(next);
  }

  void console_output(std::string_view text) override { page_output(text); }

  void end_run(pc::Machine& machine, int status, const std::string& message) {
    if (ended_) return;
    ended_ = true;
    status_ = status;
    message_ = message;
    machine.power_off();
  }

  void present_last(const pc::Machine& machine) {
    if (const pc::Frame* last = machine.last_frame()) {
      picture_.take(*last);
      page_present(picture_.rgba(), picture_.width(), picture_.rows());
    }
  }

  bool ended() const { return ended_; }
  int status() const { return status_; }
  const std::string& message() const { return message_; }
  const std::string& hashes() const { return hashes_; }
  uint64_t frames_seen() const { return frames_seen_; }

 private:
  const PageOptions& options_;
  host::KeyFeeder feeder_;
  Picture picture_;
  std::string hashes_;
  uint64_t frames_seen_ = 0;
  pc::Picos last_period_ = 0;
  pc::Picos last_frame_time_ = 0;
  double last_yield_ms_ = 0;
  bool ended_ = false;
  int status_ = 0;
  std::string message_;
};

}  // namespace

int run_script(const PageOptions& options, const ProgramEntry& program) {
  host::KeyScript script = host::parse_key_script(options.keys);
  if (!script.error.empty()) {
    page_script_done("wxl: " + script.error, "");
    return kExitUsage;
  }
  pc::Machine machine(options.machine);
  ScriptHost host(options, host::KeyFeeder(std::move(script.steps)));
  write_prompt(machine, program);
  machine.set_host(&host);
  program.reset();
  const pc::ProgramResult result = pc::run_program(machine, program.main);
  machine.set_host(nullptr);
  int status = 0;
  if (host.ended()) {
    status = host.status();
  } else if (result.end == pc::ProgramEnd::Exited) {
    status = result.status;
  }
  host.present_last(machine);
  std::string report = "Scripted run ended with status " + std::to_string(status) + " after " +
                       std::to_string(host.frames_seen()) + " frames";
  if (!host.message().empty()) report += ": " + host.message();
  page_script_done(report + ".", host.hashes());
  return status;
}

}  // namespace web
