// A page run: the part in virtual time, the handover, the live part.
#include "host/web/page_host.h"

#include <cinttypes>
#include <cstdio>

#include "host/web/page.h"
#include "host/web/page_controls.h"
#include "pc/machine/machine.h"

namespace web {

namespace {

// Unthrottled, the machine still lets the page draw and breathe this often.
constexpr double kYieldEveryMs = 50;

}  // namespace

PageHost::PageHost(const PageOptions& options, host::KeyFeeder start, host::KeyFeeder live_keys)
    : ScriptedHost(host::RunLimits{options.max_frames, options.max_seconds}, std::move(start)),
      options_(options),
      to_demo_(options.demo_key != 0),
      live_(!options.scripted && options.demo_key == 0),
      live_host_(options.hashes, options.scaling),
      live_keys_(std::move(live_keys)) {
  // The page's buttons are answered wherever the live part takes input,
  // also while the time controls hold the machine.
  live_host_.on_input([this](const pc::Machine& machine) { outputs_.serve(machine); });
  // The end of the scripted part hands the machine over to the visitor.
  keep_running_after_end();
  if (options.scripted) end_when_out_of_keys("");
}

void PageHost::note_typed(const pc::Machine& machine) {
  uint16_t key = 0;
  const bool waiting = machine.keyboard.peek_key(key);
  if (waiting && !noted_) page_key_typed(key & 0xFF);
  noted_ = waiting;
}

void PageHost::present(const pc::Machine& machine, const pc::Frame& frame) {
  page_show(picture_, frame, options_.scaling);
  live_host_.panel().show(machine, frame, false);
}

void PageHost::present_last(const pc::Machine& machine) {
  if (live_) {
    live_host_.present_last(machine);
  } else if (const pc::Frame* last = machine.last_frame()) {
    present(machine, *last);
  }
}

void PageHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  outputs_.frame(frame);
  if (live_) {
    live_frame(machine, frame);
  } else {
    script_frame(machine, frame);
  }
}

void PageHost::wait_key(pc::Machine& machine) {
  if (live_) {
    live_wait_key(machine);
  } else {
    script_wait_key(machine);
  }
}

void PageHost::stop(pc::Machine& machine) {
  // Only the live part sets stops (the time controls' scan-line steps).
  if (live_) live_host_.stop(machine);
}

void PageHost::console_output(std::string_view text) {
  console_text_.append(text);
  page_output(text);
}

void PageHost::script_frame(pc::Machine& machine, const pc::Frame& frame) {
  if (!count_frame(frame)) return;
  live_host_.panel().sync(machine);
  live_host_.panel().on_frame(machine, frame);
  if (options_.hashes && !to_demo_) {
    // Frames are numbered from 0, the first one the program's run displays.
    char line[48];
    std::snprintf(line, sizeof line, "%" PRIu64 " %016" PRIx64 "\n", frames_seen() - 1,
                  hasher_(frame));
    hashes_ += line;
  }
  note_typed(machine);
  apply_frame_rules(machine, frame);
  note_typed(machine);
  if (live_) return;  // the rules ended the scripted part
  if (to_demo_ && script_done()) {
    // The program has taken the demonstration's key: from here on it is
    // watched in real time.
    end_run(machine, 0, "");
    return;
  }
  if (page_now() - last_yield_ms_ >= kYieldEveryMs) {
    present(machine, frame);
    page_sleep(0);
    last_yield_ms_ = page_now();
    outputs_.serve(machine);
    if (page_restart_requested()) machine.power_off();
  }
}

void PageHost::script_wait_key(pc::Machine& machine) {
  note_typed(machine);
  if (to_demo_) {
    // Typed at the menu and taken: the demonstration is on.
    feeder().observe(machine, frames_seen());
    note_typed(machine);
    if (script_done()) {
      end_run(machine, 0, "");
      return;
    }
  }
  wait_for_script(machine);
  note_typed(machine);
}

void PageHost::live_frame(pc::Machine& machine, const pc::Frame& frame) {
  ++live_frames_;
  if (!live_keys_.done()) {
    note_typed(machine);
    live_keys_.observe(machine, live_frames_);
    note_typed(machine);
  }
  live_host_.frame(machine, frame);
}

void PageHost::live_wait_key(pc::Machine& machine) {
  if (!live_keys_.done()) {
    note_typed(machine);
    live_keys_.observe(machine, live_frames_);
    note_typed(machine);
    if (machine.keyboard.code_waiting() || live_keys_.done()) return;
    // The next key is due later: time runs on (paced by the frames), a
    // frame at a time, so that a key typed on the page is taken at once.
    machine.idle_until(machine.now() + frame_step());
    return;
  }
  live_host_.wait_key(machine);
}

void PageHost::run_ended(const std::string& message) {
  if (to_demo_) {
    char text[64];
    std::snprintf(text, sizeof text, "Demonstration %c, live.", options_.demo_key);
    go_live(text);
    return;
  }
  report_script(end_status(), message);
}

void PageHost::program_ended(int status) {
  if (!live_) report_script(status, "");
}

void PageHost::report_script(int status, const std::string& message) {
  std::string report = "Scripted run ended with status " + std::to_string(status) + " after " +
                       std::to_string(frames_seen()) + " frames";
  if (!message.empty()) report += ": " + message;
  page_script_done(report + ".", hashes_);
  go_live(report + ".");
}

void PageHost::go_live(const std::string& message) {
  live_ = true;
  page_live(message);
}

void PageHost::item_returned(char key) {
  page_item_returned(key);
}

}  // namespace web
