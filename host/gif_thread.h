// A GIF recording encoded on a thread of its own: the frames' thread only
// keeps the frames the GIF's clock takes (a copy of each picture), and the
// recorder's work (comparing, framing, LZW, writing) runs beside it. The
// same bytes as GifRecorder fed on one thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "host/gif_writer.h"

namespace host {

class GifThread {
 public:
  GifThread() = default;
  ~GifThread();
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
    Picture picture;
    uint32_t delay;
  };
  // Ends the thread once it has taken every picture queued.
  void stop();
  void encode();

  // At most this many pictures wait: the frames' thread waits beyond it.
  static constexpr size_t kQueued = 8;
  GifRecorder gif_;  // its picture half used by the thread alone while open
  bool open_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Kept> queue_;
  bool stopping_ = false;
};

}  // namespace host
