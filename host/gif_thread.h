// A GIF recording encoded beside the machine: the frames' thread only
// keeps the frames the GIF's clock takes (a copy of each picture, into a
// buffer recycled from a frame before); worker threads scan each kept
// picture against the one kept before it (the changed rectangle, its
// colours and indices: nothing that depends on the frames' order) and
// compress the images' indices, side by side; a thread of the recorder's
// own takes the scanned pictures one after another (the global table, each
// image's choices) and writes the images in order. The same bytes as
// GifRecorder on one thread.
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
  // `encoders` worker threads scan and compress; 0: as many as the
  // processor's cores allow beside the machine's and the recorder's
  // threads, from 1 to kMostWorkers.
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

  static constexpr unsigned kMostWorkers = 10;

 private:
  struct Kept {
    Picture picture;  // unused where `same`
    uint32_t delay = 0;
    bool same = false;  // the picture kept before, again
    // The picture kept before this one (nullptr: none), read by its scan;
    // its buffer is not given back for reuse until this one is taken.
    const uint32_t* before = nullptr;
    int before_width = 0, before_height = 0;
    GifScan scan;
    bool scanning = false;  // a worker has it
    bool scanned = false;   // ready for the recorder's thread
  };
  struct Job {
    GifImage image;
    bool taken = false;  // an encoder has it
    bool done = false;   // encoded
  };
  // GifImageSink, called on the recorder's thread.
  bool submit(GifImage&& image) override;
  bool flush() override;
  // Wakes a worker where more is waiting than the workers awake will
  // take; with the lock held.
  void wake_worker();
  // Writes the encoded jobs at the front; with the lock held.
  bool write_done(std::unique_lock<std::mutex>& lock);
  // Ends the recorder's thread once the pictures queued are taken (or,
  // dropping, at once).
  void stop_frames();
  // Ends the workers once every image submitted is written.
  void stop_encoders();
  void frame_loop();
  void worker_loop();

  // At most this many pictures wait (the frames' thread then waits until
  // half are taken), and this many images per encoder not yet taken by
  // one (the recorder's thread then waits).
  static constexpr size_t kQueued = 16;
  static constexpr size_t kImagesPerEncoder = 3;
  static constexpr size_t kMostJobs = 64;  // encoded or not, waiting to be written
  unsigned encoders_;
  GifRecorder gif_;  // its picture half used by the recorder's thread alone while open
  bool open_ = false;
  std::thread thread_;
  std::vector<std::thread> encoder_threads_;
  std::mutex mutex_;
  // A kept picture ready at the queue's front, or a scan ended (the
  // recorder's thread, discard()); room for one (the frames' thread); a
  // picture to scan or an image to encode (the workers); an image encoded
  // (the thread that writes).
  std::condition_variable picture_ready_, picture_room_, image_ready_, image_done_;
  std::deque<std::unique_ptr<Kept>> queue_;
  // Kept frames taken, with the buffers of pictures the recorder has done
  // with, for the frames' thread to fill again: no fresh memory a frame.
  std::vector<std::unique_ptr<Kept>> spare_kept_;
  // Encoded data written, whose buffers the encoders fill again.
  std::vector<std::vector<uint8_t>> spare_data_;
  std::deque<std::unique_ptr<Job>> jobs_;
  size_t untaken_jobs_ = 0;  // of jobs_, those no encoder has taken
  // Buffers of images encoded, for the recorder's thread to take back.
  std::vector<GifImage> spent_;
  unsigned scans_running_ = 0;
  size_t pending_scans_ = 0;      // of queue_, pictures no one has begun to scan
  unsigned waiting_workers_ = 0;  // workers asleep (or about to be)
  // add(), on the frames' thread: a frame changed since the last kept, the
  // last frame's number, whether one was kept, the last picture kept.
  bool changed_ = false;
  uint64_t last_number_ = 0;
  bool kept_any_ = false;
  const uint32_t* last_rgb_ = nullptr;
  int last_width_ = 0, last_height_ = 0;
  bool frames_waiting_ = false;  // the frames' thread waits for room
  bool frames_stopping_ = false;
  bool dropping_ = false;  // discard(): no more scans, no more pictures taken
  bool encoders_stopping_ = false;
  bool write_failed_ = false;
};

}  // namespace host
