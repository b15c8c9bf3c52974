// The time controls for learners: pause, a step of one frame, a step of one
// scan line, slow motion and fast forward. Portable (no SDL, no browser):
// every front end owns one TimeControl and drives it the same way.
//
// How a front end drives it:
// - the user's commands go to apply() (or the named calls);
// - its pc::Host::frame() calls at_frame(), its pc::Host::stop() calls
//   at_stop(); when either returns true the machine is to be held there:
//   the front end shows the picture (the frame, or beam_picture() after a
//   stop), then handles events while holding() is true, and returns;
// - where it waits anyway (the program waits for a key), it holds while
//   holding() is true;
// - it paces virtual time at speed() times the wall clock; after a change
//   of speed or a hold, it anchors the pacing again (virtual time stood
//   still while held).
// A step of one scan line stops the machine through Machine::stop_at at the
// start of the beam's next line; the picture then shows this frame's lines
// down to the beam's line and the previous frame's below it.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine/frame.h"

namespace pc {
class Machine;
}

namespace host {

// The user's commands, for a front end's key table and help.
enum class TimeCommand : uint8_t {
  Pause,      // pause, or resume at the speed chosen
  StepFrame,  // run on to the next frame's delivery and hold (pauses first)
  StepLine,   // run on to the start of the beam's next scan line and hold
  Slower,     // the next slower speed (down to x1/4)
  Faster,     // the next faster speed (up to x8)
  NormalSpeed,
};

// One line of help for the command: "step one scan line".
const char* describe(TimeCommand command);

class TimeControl {
 public:
  // The speeds, slowest first: x1/4, x1/2, x1, x2, x4, x8.
  static constexpr int kSpeeds = 6;
  static constexpr int kNormal = 2;

  void apply(TimeCommand command, pc::Machine& machine);
  // Pauses (held at the next frame or wait) or resumes.
  void toggle_pause();
  bool paused() const { return paused_; }
  // A step pauses first when running. While a step is under way the
  // machine runs; a second step asked meanwhile is ignored.
  void step_frame(pc::Machine& machine);
  void step_line(pc::Machine& machine);
  void slower();
  void faster();
  void normal_speed();
  // Virtual seconds per wall-clock second: 0.25 to 8.
  double speed() const;
  // "x1/4", "x1/2", "x1", "x2", "x4", "x8".
  const char* speed_text() const;
  int speed_index() const { return speed_; }

  // Whether the machine stands still now: paused, no step under way.
  bool holding() const { return paused_ && step_ == Step::None; }

  // From the front end's frame(): true to hold the machine at this frame.
  bool at_frame(pc::Machine& machine, const pc::Frame& frame);
  // From the front end's stop(): true to hold the machine here, mid-frame;
  // beam_picture() is then the monitor as far as the beam has drawn it.
  bool at_stop(pc::Machine& machine);
  // Whether the last hold was mid-frame (at a stop), not at a frame.
  bool mid_frame() const { return mid_frame_; }
  // The picture of the last stop: scan-line resolution (row_repeat 1),
  // number the frame in whose period the beam is (Frame::number: the one
  // being drawn, or after its retrace start the one just delivered), time
  // the stop's. Valid until the next stop.
  const pc::Frame& beam_picture() const { return beam_frame_; }
  // Changes of state a front end shows (pause, speed, steps): counts up at
  // each, so a front end redraws its status when it moved.
  uint64_t changes() const { return changes_; }

 private:
  enum class Step : uint8_t { None, Frame, Line };
  bool paused_ = false;
  Step step_ = Step::None;
  int speed_ = kNormal;
  bool mid_frame_ = false;
  uint64_t changes_ = 0;
  std::vector<uint32_t> beam_rgb_;
  pc::Frame beam_frame_{};
};

}  // namespace host
