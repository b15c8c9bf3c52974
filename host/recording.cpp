// A recording, GIF or video.
#include "host/recording.h"

namespace host {

const char* record_extension(RecordFormat format) {
  switch (format) {
    case RecordFormat::Webm: return ".webm";
    case RecordFormat::Mp4: return ".mp4";
    // Gif leaves the switch, so the return after it also serves a value that matches no case.
    case RecordFormat::Gif: break;
  }
  return ".gif";
}

bool Recording::open(const std::string& path, int box_w, int box_h, bool no_overwrite) {
  // Comes before `video_` changes: the other calls reach just the recorder `video_` selects, so a
  // recording left in the other one would be out of their reach.
  discard();
  video_ = is_video_path(path);
  return video_ ? video_rec_.open(path, box_w, box_h, no_overwrite) : gif_.open(path, no_overwrite);
}

void Recording::add(const pc::Frame& frame) {
  if (video_) {
    video_rec_.add(frame);
  } else {
    gif_.add(frame);
  }
}

bool Recording::finish(pc::Picos t, bool publish) {
  return video_ ? video_rec_.finish(t, publish) : gif_.finish(t, publish);
}

bool Recording::publish() {
  return video_ ? video_rec_.publish() : gif_.publish();
}

void Recording::discard() {
  // Both recorders are discarded whatever `video_` says, so either may be one that was not opened.
  video_rec_.discard();
  gif_.discard();
}

}  // namespace host
