// A GIF recording encoded beside the machine: the frames' thread only
// keeps the frames the GIF's clock takes (a copy of each picture); a thread
// of the recorder's own compares and frames them one after another, and
// encoders on further threads compress the frames' indices side by side,
// which are written in order. The same bytes as GifRecorder on one thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/gif_writer.h"

namespace host {

class GifThread : private GifImageSink {
 public:
  // `encoders` threads compress; 0: as many as the processor's cores
  // allow beside the machine's and the recorder's threads, from 1 to 3.
  explicit GifThread(unsigned encoders = 0);
  ~GifThread() override;
  GifThread(const GifThread&) = delete;
  GifThread& operator=(const GifThread&) = delete;

  // As GifRecorder's.
  bool open(const std::string& path, bool no_overwrite = false);
  bool is_open() const { return open_; }
  void add(const pc::Frame& frame);
  bool finish(pc::Picos t, bool publish = true);
  bool publish();
  void discard();
  const std::string& error() const { return gif_.error(); }
  const std::string& path() const { return gif_.path(); }
  uint64_t frames_written() const { return gif_.frames_written(); }

 private:
  struct Kept {
    Picture picture;  // empty where `same`
    uint32_t delay;
    bool same;  // the picture kept before, again
  };
  struct Job {
    GifImage image;
    bool taken = false;  // an encoder has it
    bool done = false;   // encoded
  };
  // GifImageSink, called on the recorder's thread.
  bool submit(GifImage&& image) override;
  bool flush() override;
  // Writes the encoded jobs at the front; with the lock held.
  bool write_done(std::unique_lock<std::mutex>& lock);
  // Ends the recorder's thread once the pictures queued are taken.
  void stop_frames();
  // Ends the encoders once every image submitted is written.
  void stop_encoders();
  void frame_loop();
  void encoder_loop();

  // At most this many pictures wait, and this many images per encoder: the
  // thread that would queue more waits.
  static constexpr size_t kQueued = 8;
  static constexpr size_t kImagesPerEncoder = 3;
  unsigned encoders_;
  GifRecorder gif_;  // its picture half used by the recorder's thread alone while open
  bool open_ = false;
  std::thread thread_;
  std::vector<std::thread> encoder_threads_;
  std::mutex mutex_;
  // Each waited on by one kind of thread: a picture queued (the recorder's
  // thread), room for one (the frames' thread), an image to encode (the
  // encoders), an image encoded (the thread that writes).
  std::condition_variable picture_ready_, picture_room_, image_ready_, image_done_;
  std::deque<Kept> queue_;
  std::deque<std::unique_ptr<Job>> jobs_;
  // add(), on the frames' thread: a frame changed since the last kept, the
  // last frame's number, whether one was kept.
  bool changed_ = false;
  uint64_t last_number_ = 0;
  bool kept_any_ = false;
  bool frames_stopping_ = false;
  bool encoders_stopping_ = false;
  bool write_failed_ = false;
};

}  // namespace host
