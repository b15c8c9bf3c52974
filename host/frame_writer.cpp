// Frame PNGs on worker threads.
#include "host/frame_writer.h"

#include <cinttypes>
#include <cstdio>

#include "host/output_file.h"
#include "host/png_encoder.h"

namespace host {

namespace {

// Frames waiting for a worker: enough to ride out a slow file, few enough
// to bound the memory (a queued frame is one picture).
constexpr size_t kQueueLimit = 32;
// Frames queued for each worker woken.
constexpr size_t kWakeEvery = 4;

}  // namespace

FrameWriter::FrameWriter(std::string dir, std::function<Picture(const Picture&)> shape,
                         unsigned threads)
    : dir_(std::move(dir)), shape_(std::move(shape)) {
  if (threads == 0) threads = 1;
  for (unsigned k = 0; k < threads; ++k) workers_.emplace_back([this] { work(); });
}

FrameWriter::~FrameWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : workers_) t.join();
}

bool FrameWriter::add(const pc::Frame& frame, uint64_t number) {
  std::shared_ptr<Encoded> png;
  const bool follows = last_ != nullptr && number == last_number_ + 1;
  if (frame.repeats && follows) {
    png = last_;
  } else {
    png = std::make_shared<Encoded>();
    // (Memory taken from the spares when the frame before was queued.)
    png->rows.rows.swap(next_rows_);
    if (!shape_ && index_frame_rows(frame, png->rows)) {
      png->indexed = true;
      // The same rows and palette as the frame before: the same file.
      if (follows && last_->indexed && last_->rows == png->rows) {
        next_rows_.swap(png->rows.rows);
        png = last_;
      }
    } else {
      png->picture = picture_from_frame(frame);
      if (shape_) png->picture = shape_(png->picture);
    }
  }
  last_ = png;
  last_number_ = number;
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%06" PRIu64 ".png", number);
  std::unique_lock<std::mutex> lock(mutex_);
  // A full queue is waited on until half of it is taken: one wait for
  // many frames.
  if (jobs_.size() >= kQueueLimit) {
    waiting_ = true;
    room_.wait(lock, [this] { return jobs_.size() <= kQueueLimit / 2 || !error_.empty(); });
    waiting_ = false;
  }
  if (!error_.empty()) return false;
  jobs_.push_back({dir_ + name, std::move(png)});
  if (next_rows_.capacity() == 0 && !spare_rows_.empty()) {
    next_rows_.swap(spare_rows_.back());
    spare_rows_.pop_back();
  }
  // One more worker woken for every few frames queued: a worker awake
  // takes the queue's frames until it is empty, and a worker woken for
  // each frame would sleep again after it, twice the system calls.
  const bool wake = jobs_.size() % kWakeEvery == 0;
  lock.unlock();
  if (wake) ready_.notify_one();
  return true;
}

bool FrameWriter::finish() {
  ready_.notify_all();
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_ = true;
  room_.wait(lock, [this] { return (jobs_.empty() && busy_ == 0) || !error_.empty(); });
  waiting_ = false;
  return error_.empty();
}

std::string FrameWriter::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void FrameWriter::work() {
  // One hold of the lock a frame: the last frame's end and the next one's
  // start together.
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++busy_;
    const bool room = waiting_ && jobs_.size() == kQueueLimit / 2;
    lock.unlock();
    if (room) room_.notify_one();
    Encoded& png = *job.png;
    std::call_once(png.once, [&png] {
      const bool made = png.indexed ? png_indexed_bytes(png.rows, png.bytes, png.error)
                                    : png_frame_bytes(png.picture, png.bytes, png.error);
      if (!made) png.bytes.clear();
      png.picture = Picture{};
    });
    std::string error;
    if (!png.error.empty()) {
      error = "cannot write '" + job.path + "': " + png.error;
    } else {
      write_whole_file(job.path, png.bytes.data(), png.bytes.size(), error);
    }
    lock.lock();
    if (!error.empty() && error_.empty()) error_ = error;
    // The last file of its picture written: its rows' memory serves a
    // later frame (no fresh pages to fault in and fill).
    if (job.png.use_count() == 1 && job.png->indexed && spare_rows_.size() < kQueueLimit) {
      spare_rows_.push_back(std::move(job.png->rows.rows));
    }
    --busy_;
    // The machine's thread waits for half the queue, for all of it, or
    // for an error.
    if (waiting_ && (jobs_.size() <= kQueueLimit / 2 || !error_.empty())) room_.notify_one();
  }
}

}  // namespace host
