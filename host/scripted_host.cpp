// The scripted run's rules, step for step the same in every front end.
#include "host/scripted_host.h"

#include <cstdio>

namespace host {

double seconds_of(pc::Picos t) {
  return static_cast<double>(t) / static_cast<double>(pc::kPicosPerSecond);
}

pc::Picos ScriptedHost::frame_step() const {
  return last_period_ != 0 ? last_period_ : pc::kPicosPerSecond / 70;
}

bool ScriptedHost::count_frame(const pc::Frame& frame) {
  ++frames_seen_;
  last_period_ = frame.period;
  last_frame_time_ = frame.time;
  return !ended_;
}

void ScriptedHost::apply_frame_rules(pc::Machine& machine, const pc::Frame& frame) {
  if (ended_) return;
  // The first frame scanned wholly after the request shows the last
  // drawing complete (the frame before may show part of it).
  if (end_at_next_frame_ && frame.time >= end_request_time_ + frame.period) {
    end_run(machine, next_frame_status_, next_frame_message_);
    return;
  }
  feeder_.observe(machine, frames_seen_);
  if (out_of_keys_ends_ && feeder_.done() && !held_by_limits() && !end_at_next_frame_) {
    // A program that tests for a key without waiting (an animation that
    // runs until a key) would otherwise run for ever.
    const uint64_t polls = machine.empty_key_polls();
    if (!polls_marked_) {
      polls_marked_ = true;
      polls_mark_ = polls;
    } else if (polls != polls_mark_) {
      request_end_after_frame(machine, kExitNoKeysLeft, out_of_keys_message(machine));
    }
  }
  if (limits_.frames != 0 && frames_seen_ >= limits_.frames) {
    end_run(machine, 0, "");
    return;
  }
  if (limits_.seconds > 0 && seconds_of(frame.time) >= limits_.seconds) end_run(machine, 0, "");
}

bool ScriptedHost::script_key(pc::Machine& machine, pc::Picos& next) {
  if (feeder_.observe(machine, frames_seen_)) return true;
  if (feeder_.done()) return false;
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
  if (limits_.seconds > 0) {
    const auto limit =
        static_cast<pc::Picos>(limits_.seconds * static_cast<double>(pc::kPicosPerSecond));
    if (now >= limit) {
      end_run(machine, 0, "");
      return false;
    }
    if (next > limit) next = limit;
  }
  return false;
}

std::string ScriptedHost::out_of_keys_message(const pc::Machine& machine) const {
  char message[160];
  std::snprintf(message, sizeof message,
                "the program waits for a key and the key script has none left (after %llu "
                "frames, %.2f s)",
                static_cast<unsigned long long>(frames_seen_), seconds_of(machine.now()));
  return message + out_of_keys_hint_;
}

void ScriptedHost::wait_for_script(pc::Machine& machine) {
  if (ended_) return;
  pc::Picos next = 0;
  if (script_key(machine, next) || ended_) return;
  if (!feeder_.done()) {
    machine.idle_until(next);
    return;
  }
  if (!held_by_limits()) {
    end_run_after_frame(machine, kExitNoKeysLeft, out_of_keys_message(machine));
    return;
  }
  // Held to --frames or --seconds, as a trailing wait holds it: the beam
  // runs a frame at a time until the limit ends the run.
  const pc::Picos now = machine.now();
  if (now > last_frame_time_ + pc::kPicosPerSecond) {
    end_run(machine, kExitFailed,
            "the run waits for --frames, but the machine has shown no frame for a second");
    return;
  }
  pc::Picos until = now + frame_step();
  if (limits_.seconds > 0) {
    const auto limit =
        static_cast<pc::Picos>(limits_.seconds * static_cast<double>(pc::kPicosPerSecond));
    if (now >= limit) {
      end_run(machine, 0, "");
      return;
    }
    if (until > limit) until = limit;
  }
  machine.idle_until(until);
}

void ScriptedHost::end_run(pc::Machine& machine, int status, const std::string& message) {
  if (ended_) return;
  ended_ = true;
  end_status_ = status;
  end_message_ = message;
  run_ended(message);
  if (!keep_running_) machine.power_off();
}

void ScriptedHost::request_end_after_frame(const pc::Machine& machine, int status,
                                           const std::string& message) {
  end_at_next_frame_ = true;
  end_request_time_ = machine.now();
  next_frame_status_ = status;
  next_frame_message_ = message;
}

void ScriptedHost::end_run_after_frame(pc::Machine& machine, int status,
                                       const std::string& message) {
  request_end_after_frame(machine, status, message);
  machine.idle_until(machine.now() + 3 * frame_step());
  end_run(machine, status, message);
  machine.idle_until(machine.now() + 1);
}

}  // namespace host
