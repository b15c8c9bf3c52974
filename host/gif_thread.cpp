// The GIF recorder's thread.
#include "host/gif_thread.h"

#include <utility>

namespace host {

GifThread::~GifThread() {
  discard();
}

bool GifThread::open(const std::string& path, bool no_overwrite) {
  discard();
  if (!gif_.open(path, no_overwrite)) return false;
  open_ = true;
  stopping_ = false;
  thread_ = std::thread([this] { encode(); });
  return true;
}

void GifThread::add(const pc::Frame& frame) {
  if (!open_) return;
  uint32_t delay = 0;
  if (!gif_.offer(frame.time, frame.period, delay)) return;
  Kept kept{picture_from_frame(frame), delay};
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < kQueued; });
  queue_.push_back(std::move(kept));
  changed_.notify_all();
}

void GifThread::encode() {
  for (;;) {
    Kept kept;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      if (queue_.empty()) return;
      kept = std::move(queue_.front());
      queue_.pop_front();
      changed_.notify_all();
    }
    gif_.take(std::move(kept.picture), kept.delay);
  }
}

void GifThread::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool GifThread::finish(pc::Picos t, bool publish) {
  if (!open_) return false;
  stop();
  open_ = false;
  return gif_.finish_after(gif_.end_delay(t), publish);
}

bool GifThread::publish() {
  return gif_.publish();
}

void GifThread::discard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }
  stop();
  open_ = false;
  gif_.discard();
}

}  // namespace host
