// Real-time pacing in the page.
#include "host/web/live_host.h"

#include <cinttypes>
#include <cstdio>

#include "host/frame_hash.h"
#include "host/key_codes.h"
#include "host/web/page.h"
#include "host/web/page_time.h"
#include "pc/machine/machine.h"

namespace web {

namespace {

constexpr double kPicosPerMs = 1e9;
// Further behind the wall clock than this (a slow machine, a stalled tab),
// the machine drops the lag instead of racing to catch up.
constexpr double kMaxLagMs = 250;
// Running behind, the machine still lets the page breathe this often.
constexpr double kYieldEveryMs = 50;
constexpr pc::Picos kDefaultPeriod = pc::kPicosPerSecond / 70;

double to_ms(pc::Picos t) {
  return static_cast<double>(t) / kPicosPerMs;
}

}  // namespace

void LiveHost::anchor(pc::Picos now) {
  anchor_wall_ms_ = page_now();
  anchor_time_ = now;
  anchored_ = true;
}

double LiveHost::due_ms(pc::Picos t) const {
  return anchor_wall_ms_ + (to_ms(t) - to_ms(anchor_time_)) / time_.speed();
}

void LiveHost::show_time() {
  if (time_.changes() == time_shown_ && time_.holding() == holding_shown_) return;
  time_shown_ = time_.changes();
  holding_shown_ = time_.holding();
  page_show_time(time_);
}

void LiveHost::pump_input(pc::Machine& machine) {
  if (page_restart_requested()) {
    machine.power_off();
    return;
  }
  panel_.sync(machine);
  for (int key = page_take_key(); key >= 0; key = page_take_key()) {
    if ((key & kPageCharacter) != 0) {
      if (const auto dos = host::key_for_char(static_cast<char>(key & 0x7F))) {
        machine.keyboard.push(dos->ascii, dos->scan);
      }
    } else {
      machine.keyboard.push(static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>(key >> 8));
    }
  }
  host::TimeCommand command;
  while (page_take_time_command(command)) {
    const double speed = time_.speed();
    time_.apply(command, machine);
    // The pace changes from now on.
    if (time_.speed() != speed) anchor(machine.now());
  }
  show_time();
  if (serve_) serve_(machine);
}

void LiveHost::present(const pc::Machine& machine, const pc::Frame& frame, bool mid_frame) {
  page_show(picture_, frame, scaling_);
  panel_.show(machine, frame, mid_frame);
  if (report_hashes_) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, host::frame_hash(frame));
    page_shown_hash(hex);
  }
}

void LiveHost::present_last(const pc::Machine& machine) {
  if (const pc::Frame* last = machine.last_frame()) present(machine, *last);
}

void LiveHost::follow_panel(pc::Machine& machine) {
  panel_.sync(machine);
  present_last(machine);
}

void LiveHost::hold(pc::Machine& machine, const pc::Frame& shown, bool mid_frame) {
  present(machine, shown, mid_frame);
  show_time();
  while (time_.holding() && !machine.powered_off()) {
    page_wait_input();
    pump_input(machine);
    // The page's room or the panel may have changed meanwhile.
    if (time_.holding()) present(machine, shown, mid_frame);
  }
  // Virtual time stood still while held.
  anchor(machine.now());
  last_yield_ms_ = page_now();
}

void LiveHost::stop(pc::Machine& machine) {
  if (!time_.at_stop(machine)) return;
  const pc::Frame& beam = time_.beam_picture();
  panel_.on_step(machine, beam);
  hold(machine, beam, true);
}

void LiveHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  panel_.on_frame(machine, frame);
  if (time_.at_frame(machine, frame)) {
    hold(machine, frame, false);
    return;
  }
  if (!anchored_) anchor(frame.time);
  const double due = due_ms(frame.time);
  double now = page_now();
  if (now - due > kMaxLagMs) {
    anchor(frame.time);
  } else if (due > now) {
    // Ahead of the wall clock: show the frame and sleep until it is due.
    present(machine, frame);
    page_sleep(due - now);
    last_yield_ms_ = page_now();
    pump_input(machine);
    return;
  }
  now = page_now();
  if (now - last_yield_ms_ >= kYieldEveryMs) {
    present(machine, frame);
    page_sleep(0);
    last_yield_ms_ = page_now();
  }
  pump_input(machine);
}

void LiveHost::wait_key(pc::Machine& machine) {
  pump_input(machine);
  if (machine.keyboard.code_waiting() || machine.powered_off()) return;
  const pc::Frame* shown = machine.last_frame();
  if (time_.holding() && shown != nullptr) {
    // Paused while the program waits: the machine calls again once resumed
    // or stepping.
    hold(machine, *shown, false);
    return;
  }
  // Let the beam show what the program drew before it stopped: the frame
  // ending at the second retrace from now is scanned wholly after it.
  const pc::Picos period = shown != nullptr && shown->period != 0 ? shown->period : kDefaultPeriod;
  machine.idle_until(machine.now() + 2 * period);
  if (machine.keyboard.code_waiting()) return;
  present_last(machine);
  page_wait_input();
  // The wait took no virtual time: the CPU was halted and the picture still.
  anchor(machine.now());
  last_yield_ms_ = page_now();
  pump_input(machine);
}

void LiveHost::console_output(std::string_view text) {
  console_text_.append(text);
  page_output(text);
}

}  // namespace web
