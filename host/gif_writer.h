// Animated GIF recording through giflib. Frames come at the mode's rate and
// are kept or left out by GifClock; consecutive equal pictures merge into
// one longer frame, and each frame stores only the rectangle that changed.
// The global colour table is the first frame's palette; a frame whose
// colours are not all in it carries a local table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/gif_clock.h"
#include "host/output_file.h"
#include "host/picture.h"

struct GifFileType;

namespace host {

class GifRecorder {
 public:
  GifRecorder();
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Creates the temporary file; false with error(). With `no_overwrite`,
  // finish() fails rather than replace an existing file.
  bool open(const std::string& path, bool no_overwrite = false);
  bool is_open() const { return gif_ != nullptr || out_.file() != nullptr; }
  // A displayed frame shown from virtual time `t` for `period`.
  void add(const Picture& picture, pc::Picos t, pc::Picos period);
  // Writes the last frame (shown until `t`) and the trailer and (with
  // `publish`) renames the file into place; false with error().
  bool finish(pc::Picos t, bool publish = true);
  // After finish(t, false): renames the file into place.
  bool publish();
  // Drops the recording and its temporary file.
  void discard();
  const std::string& error() const { return error_; }
  const std::string& path() const { return out_.path(); }
  uint64_t frames_written() const { return frames_written_; }

 private:
  bool write_pending(uint32_t delay);
  bool write_image(const Picture& canvas_picture, uint32_t delay);
  bool begin(const Picture& first);

  OutputFile out_;
  GifFileType* gif_ = nullptr;
  GifClock clock_;
  bool have_pending_ = false;
  Picture pending_;
  uint32_t pending_delay_ = 0;  // delay gathered by merged equal frames
  Picture shown_;               // the canvas as the last written frame left it
  uint16_t canvas_width_ = 0;
  uint16_t canvas_height_ = 0;
  std::vector<uint32_t> global_palette_;
  std::unordered_map<uint32_t, uint8_t> global_index_;
  uint64_t frames_written_ = 0;
  bool failed_ = false;
  bool no_overwrite_ = false;
  std::string error_;
};

}  // namespace host
