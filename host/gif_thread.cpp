// The GIF recorder's threads.
#include "host/gif_thread.h"

#include <algorithm>
#include <utility>

namespace host {

GifThread::GifThread(unsigned encoders) : encoders_(encoders) {
  if (encoders_ == 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    encoders_ = std::clamp(cores > 2 ? cores - 2 : 1u, 1u, 3u);
  }
}

GifThread::~GifThread() {
  discard();
}

bool GifThread::open(const std::string& path, bool no_overwrite) {
  discard();
  if (!gif_.open(path, no_overwrite)) return false;
  gif_.set_sink(this);
  open_ = true;
  frames_stopping_ = encoders_stopping_ = false;
  changed_ = false;
  kept_any_ = false;
  write_failed_ = false;
  thread_ = std::thread([this] { frame_loop(); });
  for (unsigned i = 0; i < encoders_; ++i)
    encoder_threads_.emplace_back([this] { encoder_loop(); });
  return true;
}

void GifThread::add(const pc::Frame& frame) {
  if (!open_) return;
  // A frame that repeats the one before, itself kept or repeating, needs no
  // copy (a frame not given here may have changed the picture).
  if (!frame.repeats || frame.number != last_number_ + 1) changed_ = true;
  last_number_ = frame.number;
  uint32_t delay = 0;
  if (!gif_.offer(frame.time, frame.period, delay)) return;
  const bool same = kept_any_ && !changed_;
  Kept kept{same ? Picture{} : picture_from_frame(frame), delay, same};
  changed_ = false;
  kept_any_ = true;
  std::unique_lock<std::mutex> lock(mutex_);
  picture_room_.wait(lock, [this] { return queue_.size() < kQueued; });
  queue_.push_back(std::move(kept));
  picture_ready_.notify_one();
}

void GifThread::frame_loop() {
  for (;;) {
    Kept kept;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      picture_ready_.wait(lock, [this] { return !queue_.empty() || frames_stopping_; });
      if (queue_.empty()) return;
      kept = std::move(queue_.front());
      queue_.pop_front();
      picture_room_.notify_one();
    }
    if (kept.same) {
      gif_.take_same(kept.delay);
    } else {
      gif_.take(std::move(kept.picture), kept.delay);
    }
  }
}

void GifThread::encoder_loop() {
  GifLzw lzw;
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto waiting = [this] {
        return std::find_if(jobs_.begin(), jobs_.end(), [](const auto& j) { return !j->taken; });
      };
      image_ready_.wait(lock, [&] { return waiting() != jobs_.end() || encoders_stopping_; });
      const auto found = waiting();
      if (found == jobs_.end()) return;
      job = found->get();
      job->taken = true;
    }
    if (job->image.data.empty()) GifRecorder::encode_image(job->image, lzw);
    std::lock_guard<std::mutex> lock(mutex_);
    job->done = true;
    image_done_.notify_one();
  }
}

bool GifThread::write_done(std::unique_lock<std::mutex>& lock) {
  while (!jobs_.empty() && jobs_.front()->done) {
    std::unique_ptr<Job> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Only this thread writes; the encoders go on meanwhile.
    lock.unlock();
    const bool ok = !write_failed_ && gif_.write_image_bytes(job->image);
    gif_.recycle(std::move(job->image.indices));
    lock.lock();
    if (!ok) write_failed_ = true;
  }
  return !write_failed_;
}

bool GifThread::submit(GifImage&& image) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto job = std::make_unique<Job>();
  job->image = std::move(image);
  jobs_.push_back(std::move(job));
  image_ready_.notify_one();
  for (;;) {
    if (!write_done(lock)) return false;
    if (jobs_.size() <= kImagesPerEncoder * encoders_) return true;
    image_done_.wait(lock, [this] { return jobs_.front()->done; });
  }
}

bool GifThread::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!write_done(lock)) return false;
    if (jobs_.empty()) return true;
    image_done_.wait(lock, [this] { return jobs_.front()->done; });
  }
}

void GifThread::stop_frames() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_stopping_ = true;
  }
  picture_ready_.notify_all();
  thread_.join();
}

void GifThread::stop_encoders() {
  if (encoder_threads_.empty()) return;
  flush();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    encoders_stopping_ = true;
  }
  image_ready_.notify_all();
  for (std::thread& t : encoder_threads_) t.join();
  encoder_threads_.clear();
}

bool GifThread::finish(pc::Picos t, bool publish) {
  if (!open_) return false;
  stop_frames();
  open_ = false;
  // The last picture and the trailer, with the encoders still there.
  const bool ok = gif_.finish_after(gif_.end_delay(t), publish);
  stop_encoders();
  gif_.set_sink(nullptr);
  return ok;
}

bool GifThread::publish() {
  return gif_.publish();
}

void GifThread::discard() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }
  stop_frames();
  stop_encoders();
  jobs_.clear();
  open_ = false;
  gif_.set_sink(nullptr);
  gif_.discard();
}

}  // namespace host
