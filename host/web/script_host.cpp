// Scripted runs in the page: the headless runner's rules, step for step.
#include "host/web/script_host.h"

#include <cinttypes>
#include <cstdio>

#include "host/frame_hash.h"
#include "host/web/page.h"
#include "pc/machine/machine.h"

namespace web {

namespace {

// Unthrottled, the machine still lets the page draw and breathe this often.
constexpr double kYieldEveryMs = 50;

double seconds_of(pc::Picos t) {
  return static_cast<double>(t) / static_cast<double>(pc::kPicosPerSecond);
}

}  // namespace

void ScriptHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  ++frames_seen_;
  last_period_ = frame.period;
  last_frame_time_ = frame.time;
  if (ended_) return;
  if (options_.hashes) {
    // Frames are numbered from 0, the first one the program's run displays.
    char line[48];
    std::snprintf(line, sizeof line, "%" PRIu64 " %016" PRIx64 "\n", frames_seen_ - 1,
                  host::frame_hash(frame));
    hashes_ += line;
  }
  // The first frame scanned wholly after the request shows the last drawing
  // complete (the frame before may show part of it).
  if (end_at_next_frame_ && frame.time >= end_request_time_ + frame.period) {
    end_run(machine, next_frame_status_, next_frame_message_);
    return;
  }
  feeder_.observe(machine, frames_seen_);
  if (options_.max_frames != 0 && frames_seen_ >= options_.max_frames) {
    end_run(machine, 0, "");
    return;
  }
  if (options_.max_seconds > 0 && seconds_of(frame.time) >= options_.max_seconds) {
    end_run(machine, 0, "");
    return;
  }
  if (page_now() - last_yield_ms_ >= kYieldEveryMs) {
    present(frame);
    page_sleep(0);
    last_yield_ms_ = page_now();
  }
}

void ScriptHost::wait_key(pc::Machine& machine) {
  if (ended_) return;
  pc::Picos next = 0;
  if (script_key(machine, next) || ended_) return;
  if (feeder_.done()) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "the program waits for a key and the key script has none left (after %llu "
                  "frames, %.2f s)",
                  static_cast<unsigned long long>(frames_seen_), seconds_of(machine.now()));
    end_run_after_frame(machine, kExitNoKeysLeft, message);
    return;
  }
  machine.idle_until(next);
}

void ScriptHost::console_output(std::string_view text) {
  page_output(text);
}

void ScriptHost::present(const pc::Frame& frame) {
  picture_.take(frame);
  page_present(picture_.rgba(), picture_.width(), picture_.rows());
}

void ScriptHost::present_last(const pc::Machine& machine) {
  if (const pc::Frame* last = machine.last_frame()) present(*last);
}

void ScriptHost::end_run(pc::Machine& machine, int status, const std::string& message) {
  if (ended_) return;
  ended_ = true;
  status_ = status;
  message_ = message;
  machine.power_off();
}

void ScriptHost::end_run_after_frame(pc::Machine& machine, int status, const std::string& message) {
  end_at_next_frame_ = true;
  end_request_time_ = machine.now();
  next_frame_status_ = status;
  next_frame_message_ = message;
  machine.idle_until(machine.now() + 3 * frame_step());
  end_run(machine, status, message);
  machine.idle_until(machine.now() + 1);
}

bool ScriptHost::script_key(pc::Machine& machine, pc::Picos& next) {
  if (feeder_.observe(machine, frames_seen_)) return true;
  const pc::Picos now = machine.now();
  next = feeder_.due_time();
  if (feeder_.waits_for_frames(frames_seen_)) {
    // Frames must come from the beam; a machine that shows none would wait
    // for ever.
    if (now > last_frame_time_ + pc::kPicosPerSecond) {
      end_run(machine, kExitFailed,
              "the key script waits for frames, but the machine has shown none for a second");
      return false;
    }
    if (next < now + frame_step()) next = now + frame_step();
  }
  if (next <= now) next = now + 1;
  if (options_.max_seconds > 0) {
    const auto limit =
        static_cast<pc::Picos>(options_.max_seconds * static_cast<double>(pc::kPicosPerSecond));
    if (now >= limit) {
      end_run(machine, 0, "");
      return false;
    }
    if (next > limit) next = limit;
  }
  return false;
}

pc::Picos ScriptHost::frame_step() const {
  return last_period_ != 0 ? last_period_ : pc::kPicosPerSecond / 70;
}

}  // namespace web
