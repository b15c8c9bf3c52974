// The GIF recorder's threads.
#include "host/gif_thread.h"

#include <algorithm>
#include <utility>

namespace host {

GifThread::GifThread(unsigned encoders) : encoders_(encoders) {
  if (encoders_ == 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    encoders_ = std::clamp(cores > 2 ? cores - 2 : 1u, 1u, kMostWorkers);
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
  frames_stopping_ = encoders_stopping_ = dropping_ = false;
  changed_ = false;
  kept_any_ = false;
  last_rgb_ = nullptr;
  write_failed_ = false;
  untaken_jobs_ = 0;
  pending_scans_ = 0;
  thread_ = std::thread([this] { frame_loop(); });
  for (unsigned i = 0; i < encoders_; ++i) encoder_threads_.emplace_back([this] { worker_loop(); });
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
  std::unique_ptr<Kept> kept;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_kept_.empty()) {
      kept = std::move(spare_kept_.back());
      spare_kept_.pop_back();
    }
  }
  if (!kept) kept = std::make_unique<Kept>();
  kept->delay = delay;
  kept->same = kept_any_ && !changed_;
  kept->scanning = false;
  kept->scanned = kept->same;
  if (!kept->same) {
    picture_from_frame(frame, kept->picture, true);
    kept->before = last_rgb_;
    kept->before_width = last_width_;
    kept->before_height = last_height_;
    last_rgb_ = kept->picture.rgb.data();
    last_width_ = kept->picture.width;
    last_height_ = kept->picture.height;
  }
  changed_ = false;
  kept_any_ = true;
  const bool scan = !kept->same;
  std::unique_lock<std::mutex> lock(mutex_);
  if (queue_.size() >= kQueued) {
    // Woken once half the queue is taken, not at every picture taken.
    frames_waiting_ = true;
    picture_room_.wait(lock, [this] { return queue_.size() <= kQueued / 2; });
    frames_waiting_ = false;
  }
  queue_.push_back(std::move(kept));
  // A worker or the recorder's thread, whichever comes first, scans it.
  if (scan) {
    ++pending_scans_;
    wake_worker();
  }
  picture_ready_.notify_one();
}

void GifThread::frame_loop() {
  // The picture given back by the last take: its buffer goes back for
  // reuse only after the next take, when the picture after any it may have
  // held has been scanned (the scan reads that one as `before`).
  Picture spent;
  for (;;) {
    std::unique_ptr<Kept> kept;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // (A front no worker has begun is scanned here rather than waited
      // for.)
      picture_ready_.wait(lock, [this] {
        return dropping_ ||
               (!queue_.empty() && (queue_.front()->scanned || !queue_.front()->scanning)) ||
               (queue_.empty() && frames_stopping_);
      });
      if (dropping_ || queue_.empty()) return;
      kept = std::move(queue_.front());
      queue_.pop_front();
      if (!kept->scanned) {
        --pending_scans_;
        lock.unlock();
        gif_.scan(kept->picture, kept->before, kept->before_width, kept->before_height, kept->scan);
        lock.lock();
      }
      if (frames_waiting_ && queue_.size() <= kQueued / 2) picture_room_.notify_one();
    }
    if (kept->same) {
      gif_.take_same(kept->delay);
    } else {
      Picture given = gif_.take_scanned(std::move(kept->picture), kept->delay, kept->scan);
      kept->picture = std::move(spent);
      spent = std::move(given);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_kept_.size() < kQueued + 2) spare_kept_.push_back(std::move(kept));
  }
}

void GifThread::worker_loop() {
  GifLzw lzw;
  for (;;) {
    Kept* scan = nullptr;
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Scans first: the recorder's thread waits for them in order.
      const auto find = [&] {
        scan = nullptr;
        job = nullptr;
        if (!dropping_) {
          for (const auto& k : queue_) {
            if (!k->scanned && !k->scanning) {
              scan = k.get();
              return true;
            }
          }
        }
        for (const auto& j : jobs_) {
          if (!j->taken) {
            job = j.get();
            return true;
          }
        }
        return false;
      };
      ++waiting_workers_;
      image_ready_.wait(lock, [&] { return find() || encoders_stopping_; });
      --waiting_workers_;
      if (scan != nullptr) {
        scan->scanning = true;
        --pending_scans_;
        ++scans_running_;
      } else if (job != nullptr) {
        job->taken = true;
        --untaken_jobs_;
        image_done_.notify_one();  // (the recorder's thread may wait for room)
        if (job->image.data.empty() && !spare_data_.empty()) {
          job->image.data.swap(spare_data_.back());
          spare_data_.pop_back();
        }
      } else {
        return;
      }
    }
    if (scan != nullptr) {
      gif_.scan(scan->picture, scan->before, scan->before_width, scan->before_height, scan->scan);
      std::lock_guard<std::mutex> lock(mutex_);
      scan->scanned = true;
      --scans_running_;
      picture_ready_.notify_all();
      continue;
    }
    if (job->image.data.empty()) GifRecorder::encode_image(job->image, lzw);
    std::lock_guard<std::mutex> lock(mutex_);
    job->done = true;
    // Its indices go back now, not when it is written: images done behind
    // one still encoding hold only their data.
    if (job->image.indices.capacity() > 0 || job->image.mode.capacity() > 0) {
      spent_.emplace_back();
      spent_.back().indices.swap(job->image.indices);
      spent_.back().mode.swap(job->image.mode);
    }
    image_done_.notify_one();
  }
}

void GifThread::wake_worker() {
  // Workers awake take what is waiting before they sleep again: one more
  // is woken only for more than they are (each waking costs both threads).
  if (waiting_workers_ > 0 && pending_scans_ + untaken_jobs_ > encoders_ - waiting_workers_)
    image_ready_.notify_one();
}

bool GifThread::write_done(std::unique_lock<std::mutex>& lock) {
  for (GifImage& image : spent_) gif_.recycle(std::move(image));
  spent_.clear();
  while (!jobs_.empty() && jobs_.front()->done) {
    std::unique_ptr<Job> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Only this thread writes; the encoders go on meanwhile.
    lock.unlock();
    const bool ok = !write_failed_ && gif_.write_image_bytes(job->image);
    gif_.recycle(std::move(job->image));
    job->image.data.clear();
    lock.lock();
    if (spare_data_.size() <= kImagesPerEncoder * encoders_)
      spare_data_.push_back(std::move(job->image.data));
    if (!ok) write_failed_ = true;
  }
  return !write_failed_;
}

bool GifThread::submit(GifImage&& image) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto job = std::make_unique<Job>();
  job->image = std::move(image);
  jobs_.push_back(std::move(job));
  ++untaken_jobs_;
  wake_worker();
  // Waits while the encoders have enough to do, or too many images wait
  // to be written (behind one an encoder still has: a worker the system
  // has set aside for a while does not hold up the others).
  const auto room = [this] {
    return untaken_jobs_ <= kImagesPerEncoder * encoders_ && jobs_.size() <= kMostJobs;
  };
  for (;;) {
    if (!write_done(lock)) return false;
    if (room()) return true;
    image_done_.wait(lock, [&] { return jobs_.front()->done || room(); });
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
    // No scan begins now; those under way end before their pictures go.
    std::unique_lock<std::mutex> lock(mutex_);
    dropping_ = true;
    picture_ready_.notify_all();
    picture_ready_.wait(lock, [this] { return scans_running_ == 0; });
    queue_.clear();
    pending_scans_ = 0;
  }
  stop_frames();
  stop_encoders();
  jobs_.clear();
  open_ = false;
  gif_.set_sink(nullptr);
  gif_.discard();
}

}  // namespace host
