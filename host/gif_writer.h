// Animated GIF recording. Frames come at the mode's rate and are kept or
// left out by GifClock; consecutive equal pictures merge into one longer
// frame.
//
// Every mode is framed as on one monitor: a 720x540 screen (4:3, square
// pixels; the smallest that holds the 720x400 text mode), the mode's picture
// repeated a whole number of times on each axis, the largest that fits, and
// centred on black (320x200 becomes 640x400, 360x480 720x480). Whole
// multiples keep every pixel of a mode the same size and add no colour, so
// that each frame decodes to exactly the mode's pixels; a smooth step down
// to the exact 4:3 shape would make colours GIF cannot hold.
//
// Each frame stores the smallest rectangle holding the pixels that changed,
// the unchanged ones in it transparent (left as the previous frame drew
// them). The global colour table gathers colours as frames bring them (the
// first frames, the text screen and the first 256-colour pictures, fill it);
// a frame with colours that no longer fit carries its own table.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/gif_clock.h"
#include "host/gif_lzw.h"
#include "host/output_file.h"
#include "host/picture.h"
#include "pc/machine/frame.h"

namespace host {

inline constexpr uint16_t kGifWidth = 720;
inline constexpr uint16_t kGifHeight = 540;

// Makes the elements a vector grows by without setting them: for buffers
// written whole before they are read, hundreds of KiB a frame.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <typename U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using GifIndices = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

// How an image's indices are made from its indices at the mode's size
// (`mode`): a `cols` x `rows` rectangle, each index through `map` and
// repeated `fx` times across and each row `fy` times down, at (at_x, at_y)
// of a `width` x `height` image, the rest `black` where `fill` (a new
// screen). Done where the image is encoded.
struct GifWidening {
  bool pending = false;
  int cols = 0, rows = 0, fx = 1, fy = 1, width = 0, height = 0, at_x = 0, at_y = 0;
  bool fill = false;
  uint8_t black = 0;
  uint8_t map[256] = {};
};

// One image of a recording: its graphic control block, descriptor and
// colour table (`head`), then the LZW data of its indices: `data` once
// encoded, empty until then; `indices` made from `mode` first where
// `widening` is pending.
struct GifImage {
  std::vector<uint8_t> head;
  GifIndices indices;
  std::vector<uint8_t> mode;
  GifWidening widening;
  int code_bits = 2;
  std::vector<uint8_t> data;
};

// What a picture brings against the one kept before it, found apart from
// the recording's order (on any thread, by GifRecorder::scan): whether it
// repeats that picture, the rectangle of the pixels that changed, and,
// where one pass finds them, the colours of the pixels written in order of
// first appearance and each pixel's place among them.
struct GifScan {
  bool same = false;                   // the picture before has the same size: a rectangle
  bool equal = false;                  // the picture before, pixel for pixel
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the changed pixels, where `same`
  bool gathered = false;               // `colours` and `indices` found
  std::vector<uint32_t> colours;
  std::vector<uint8_t> indices;
};

// Takes a recorder's images to encode elsewhere (GifThread's encoders);
// the images go back to the recorder's write_image_bytes() in the order
// given.
class GifImageSink {
 public:
  virtual ~GifImageSink() = default;
  // False once writing failed.
  virtual bool submit(GifImage&& image) = 0;
  // Writes every image submitted; false once writing failed.
  virtual bool flush() = 0;
};

class GifRecorder {
 public:
  GifRecorder();
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Creates the temporary file; false with error(). With `no_overwrite`,
  // finish() fails rather than replace an existing file.
  bool open(const std::string& path, bool no_overwrite = false);
  bool is_open() const { return out_.file() != nullptr; }
  // A displayed frame shown from virtual time `t` for `period`.
  void add(const Picture& picture, pc::Picos t, pc::Picos period);
  // The same for a machine frame: its picture is taken only when kept.
  void add(const pc::Frame& frame);
  // Writes the last frame (shown until `t`) and the trailer and (with
  // `publish`) renames the file into place; false with error().
  bool finish(pc::Picos t, bool publish = true);

  // add() and finish() in halves, for a recorder whose pictures are encoded
  // on another thread (GifThread): the clock's half on the frames' thread,
  // the pictures' half on the encoder's. offer() says whether a frame shown
  // from `t` for `period` is kept, and its delay; take() gives the kept
  // frame's picture; finish_after() ends the recording with the delay of
  // the last frame, from end_delay().
  bool offer(pc::Picos t, pc::Picos period, uint32_t& delay) {
    return clock_.offer(t, period, delay);
  }
  // Gives back a picture no longer needed (the one taken, or one taken
  // before; empty if none), whose buffer can hold a later frame's.
  Picture take(Picture&& picture, uint32_t delay);
  // take() with the picture's scan against the picture taken before it
  // (none for the first); `scan` gets back buffers for a later scan's.
  Picture take_scanned(Picture&& picture, uint32_t delay, GifScan& scan);
  // take() of a picture known to equal the one taken before.
  void take_same(uint32_t delay);
  // Scans `p` against the picture taken before it, `before` (nullptr for
  // none) of `width` x `height` pixels, as the recorder would: what
  // take_scanned() needs, found on any thread.
  void scan(const Picture& p, const uint32_t* before, int width, int height, GifScan& out) const;
  uint32_t end_delay(pc::Picos t) { return clock_.finish(t); }
  bool finish_after(uint32_t last_delay, bool publish = true);
  // After finish(t, false): renames the file into place.
  bool publish();
  // Drops the recording and its temporary file.
  void discard();
  const std::string& error() const { return error_; }
  const std::string& path() const { return out_.path(); }
  uint64_t frames_written() const { return frames_written_; }

  // Where a mode of `width` x `height` goes on the GIF's screen, and how
  // many times each pixel repeats across and down.
  struct Place {
    int x = 0, y = 0, fx = 1, fy = 1;
  };
  static Place place_of(int width, int height);
  // The picture as the GIF shows it: kGifWidth x kGifHeight.
  static Picture framed(const Picture& picture);

  // A frame's colours and its indices found in one pass where its colours
  // allow (a shortcut, on unless switched off; off, two passes make the
  // same bytes).
  void set_one_pass(bool on) { one_pass_ = on; }

  // Images to `sink` instead of encoding them here (nullptr: here).
  void set_sink(GifImageSink* sink) { sink_ = sink; }
  // Encodes an image's indices (its data empty; widened first where
  // pending) with `lzw`.
  static void encode_image(GifImage& image, GifLzw& lzw);
  // Writes an encoded image to the file; false (and error()) on failure.
  bool write_image_bytes(const GifImage& image);
  // Gives back an image's buffers once written, for a later image's (on
  // the thread that frames the pictures).
  void recycle(GifImage&& image);

 private:
  // A frame of few colours with fewer indices than this is encoded at once
  // and measured against the global table; a larger one is not.
  static constexpr size_t kMeasuredIndices = 65536;

  // Writes pending_ (after which it is spent).
  bool write_pending(uint32_t delay);
  // Writes `p` (pending_ with its scan, or shown_ again) shown for `delay`.
  bool write_image(const Picture& p, GifScan& scan, uint32_t delay);
  bool begin();
  void fail(const std::string& why);
  // Makes an image's indices from its indices at the mode's size.
  static void widen(const GifWidening& w, const uint8_t* mode, GifIndices& out);

  OutputFile out_;
  GifClock clock_;
  GifLzw lzw_;
  bool have_pending_ = false;
  Picture pending_;
  GifScan pending_scan_;          // pending_ against shown_
  GifScan scan_;                  // take(): the next picture's scan
  uint32_t pending_delay_ = 0;    // delay gathered by merged equal frames
  bool started_ = false;          // header written
  Picture shown_;                 // the mode's picture as the last frame left the screen
  std::vector<uint32_t> global_;  // the global table's colours (at most 255)
  std::unordered_map<uint32_t, uint8_t> global_index_;
  std::vector<uint8_t> mode_indices_, data_, lzw_data_, local_data_;
  GifIndices indices_;
  std::vector<GifIndices> spare_;  // recycled buffers
  std::vector<std::vector<uint8_t>> spare_modes_;
  Picture spare_picture_;  // add(): a spent picture's buffer for the next
  bool one_pass_ = true;
  bool taken_changed_ = false;  // add(): a frame changed since the last kept
  uint64_t last_number_ = 0;    // add(): the last frame's number
  GifImageSink* sink_ = nullptr;
  uint64_t frames_written_ = 0;
  bool failed_ = false;
  bool no_overwrite_ = false;
  std::string error_;
};

}  // namespace host
