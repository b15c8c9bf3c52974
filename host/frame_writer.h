// --frames-dir: every frame as frame-NNNNNN.png in a directory. The PNGs
// are made for speed (png_indexed_bytes, png_frame_bytes) on worker
// threads, so the machine goes on while earlier frames are written; a
// frame that repeats the picture before it (as the frame says, or as its
// indexed rows show) gets that frame's bytes without being encoded again.
// The files are those the frames give when written one by one (written in
// any order, each through a temporary name of its own).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/indexed_rows.h"
#include "host/picture.h"
#include "pc/machine/frame.h"

namespace host {

class FrameWriter {
 public:
  // `shape` turns each frame's picture into the one written (for
  // --aspect-png); `threads` workers encode and write.
  FrameWriter(std::string dir, std::function<Picture(const Picture&)> shape, unsigned threads);
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // Queues frame `number` (waits while the queue is full). False once any
  // earlier write has failed; error() says why.
  bool add(const pc::Frame& frame, uint64_t number);
  // Waits until every queued frame is written; false on any failure.
  bool finish();
  std::string error() const;

 private:
  // One picture's PNG, encoded once for every file that shows it. A
  // frame is indexed on the machine's thread when it can be (no shape, at
  // most 256 colours), and copied as a picture otherwise.
  struct Encoded {
    bool indexed = false;
    IndexedRows rows;  // when indexed; kept as made until the last file is written
    Picture picture;   // otherwise; dropped once encoded
    std::once_flag once;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  struct Job {
    std::string path;
    std::shared_ptr<Encoded> png;
  };
  void work();

  std::string dir_;
  std::function<Picture(const Picture&)> shape_;
  std::shared_ptr<Encoded> last_;
  uint64_t last_number_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable ready_;  // a job was queued, or stopping
  std::condition_variable room_;   // half the queue taken, all done, or an error
  std::deque<Job> jobs_;
  // The memory of rows whose files are written, for later frames' rows;
  // the next frame's taken out of them on the machine's thread.
  std::vector<std::vector<uint8_t>> spare_rows_;
  std::vector<uint8_t> next_rows_;
  size_t busy_ = 0;
  bool waiting_ = false;  // the machine's thread waits on room_
  bool stopping_ = false;
  std::string error_;
  std::vector<std::thread> workers_;
};

}  // namespace host
