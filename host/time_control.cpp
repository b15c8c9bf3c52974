// The time controls' states: running or paused, a step under way, the speed.
#include "host/time_control.h"

#include "pc/machine/machine.h"

namespace host {

namespace {

constexpr double kSpeedValues[TimeControl::kSpeeds] = {0.25, 0.5, 1, 2, 4, 8};
constexpr const char* kSpeedTexts[TimeControl::kSpeeds] = {"x1/4", "x1/2", "x1", "x2", "x4", "x8"};

}  // namespace

const char* describe(TimeCommand command) {
  switch (command) {
    case TimeCommand::Pause: return "pause/resume";
    case TimeCommand::StepFrame: return "step one frame (pauses)";
    case TimeCommand::StepLine: return "step one scan line (pauses)";
    case TimeCommand::Slower: return "slower (down to x1/4)";
    case TimeCommand::Faster: return "faster (up to x8)";
    case TimeCommand::NormalSpeed: return "normal speed (x1)";
  }
  return "";
}

void TimeControl::apply(TimeCommand command, pc::Machine& machine) {
  switch (command) {
    case TimeCommand::Pause: toggle_pause(); break;
    case TimeCommand::StepFrame: step_frame(machine); break;
    case TimeCommand::StepLine: step_line(machine); break;
    case TimeCommand::Slower: slower(); break;
    case TimeCommand::Faster: faster(); break;
    case TimeCommand::NormalSpeed: normal_speed(); break;
  }
}

void TimeControl::toggle_pause() {
  paused_ = !paused_;
  ++changes_;
}

void TimeControl::step_frame(pc::Machine& machine) {
  if (step_ != Step::None) return;
  paused_ = true;
  step_ = Step::Frame;
  // A line step's stop, if any, is over: the frame comes first or with it.
  machine.stop_at(pc::kNever);
  ++changes_;
}

void TimeControl::step_line(pc::Machine& machine) {
  if (step_ != Step::None) return;
  paused_ = true;
  step_ = Step::Line;
  machine.stop_at(machine.vga.next_line_start());
  ++changes_;
}

void TimeControl::slower() {
  if (speed_ > 0) --speed_;
  ++changes_;
}

void TimeControl::faster() {
  if (speed_ + 1 < kSpeeds) ++speed_;
  ++changes_;
}

void TimeControl::normal_speed() {
  speed_ = kNormal;
  ++changes_;
}

double TimeControl::speed() const {
  return kSpeedValues[speed_];
}

const char* TimeControl::speed_text() const {
  return kSpeedTexts[speed_];
}

bool TimeControl::at_frame(pc::Machine& /*machine*/, const pc::Frame& /*frame*/) {
  // A line step whose line starts with this frame's retrace stops right
  // after it; only a frame step ends here.
  if (step_ == Step::Frame) step_ = Step::None;
  if (!holding()) return false;
  mid_frame_ = false;
  return true;
}

bool TimeControl::at_stop(pc::Machine& machine) {
  if (step_ != Step::Line) return false;
  step_ = Step::None;
  uint32_t width = 0;
  uint32_t lines = 0;
  machine.vga.picture_at_beam(beam_rgb_, width, lines);
  const pc::Frame* last = machine.last_frame();
  beam_frame_ = pc::Frame{};
  beam_frame_.width = static_cast<uint16_t>(width);
  beam_frame_.lines = static_cast<uint16_t>(lines);
  beam_frame_.rgb = beam_rgb_.data();
  beam_frame_.row_repeat = 1;
  beam_frame_.pixel_aspect = width > 0 && lines > 0 ? (4.0 * lines) / (3.0 * width) : 1.0;
  beam_frame_.period = last != nullptr ? last->period : 0;
  beam_frame_.time = machine.now();
  // The frame whose period the beam is in: after its delivery (the lines
  // of its vertical retrace) the count has already moved on.
  const pc::Vga& vga = machine.vga;
  const bool delivered = vga.next_retrace() > vga.next_frame_start();
  beam_frame_.number = vga.frame_count() - (delivered && vga.frame_count() > 0 ? 1 : 0);
  mid_frame_ = true;
  return holding();
}

}  // namespace host
