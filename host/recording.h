// One recording of a run, --record's or the window's Alt+R: an animated GIF
// (encoded on a thread of its own, GifThread) or a video (VideoRecorder),
// chosen by the file name's extension.
#pragma once

#include <cstdint>
#include <string>

#include "host/gif_thread.h"
#include "host/options.h"
#include "host/video_writer.h"

namespace host {

// The file extension of a format, with its dot (".gif").
const char* record_extension(RecordFormat format);

class Recording {
 public:
  // Creates the temporary file: video for a name ending in .webm or .mp4,
  // scaled into a box of `box_w` x `box_h`; a GIF otherwise. False with
  // error(). With `no_overwrite`, finish() fails rather than replace a file.
  bool open(const std::string& path, int box_w, int box_h, bool no_overwrite = false);
  bool is_open() const { return video_ ? video_rec_.is_open() : gif_.is_open(); }
  void add(const pc::Frame& frame);
  // Ends the recording at virtual time `t` and (with `publish`) renames it
  // into place; false with error().
  bool finish(pc::Picos t, bool publish = true);
  bool publish();
  void discard();
  const std::string& error() const { return video_ ? video_rec_.error() : gif_.error(); }
  const std::string& path() const { return video_ ? video_rec_.path() : gif_.path(); }
  uint64_t frames_written() const {
    return video_ ? video_rec_.frames_written() : gif_.frames_written();
  }

 private:
  bool video_ = false;
  GifThread gif_;
  VideoRecorder video_rec_;
};

}  // namespace host
