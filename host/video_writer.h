// Video recording (--record FILE.webm or FILE.mp4) through FFmpeg's
// libraries: every displayed frame that differs from the one before, each
// mode scaled by nearest pixels into the monitor box of a window --scale
// times 320x240 (960x720 when not given), at its own time (the mode's true
// 70.086 or 59.94 Hz kept as timestamps). WebM holds VP9, MP4 H.264.
// Builds without the libraries; then video_recording_built_in() is false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc/machine/frame.h"

namespace host {

bool video_recording_built_in();
// Whether `path` names a video file (.webm or .mp4, any case).
bool is_video_path(const std::string& path);

class VideoRecorder {
 public:
  VideoRecorder();
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // Opens the temporary file for a box of `box_w` x `box_h`; false with
  // error().
  bool open(const std::string& path, int box_w, int box_h, bool no_overwrite = false);
  bool is_open() const;
  void add(const pc::Frame& frame);
  // Ends the stream at virtual time `t`, writes the trailer and (with
  // `publish`) renames the file into place; false with error().
  bool finish(pc::Picos t, bool publish = true);
  bool publish();
  void discard();
  const std::string& error() const { return error_; }
  const std::string& path() const;
  uint64_t frames_written() const { return frames_written_; }

  struct State;  // the encoder's, where it is built in

 private:
  std::unique_ptr<State> state_;
  uint64_t frames_written_ = 0;
  std::string error_;
};

}  // namespace host
