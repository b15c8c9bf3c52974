// giflib writer for recordings.
#include "host/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

int write_to_file(GifFileType* gif, const GifByteType* data, int length) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(length), file));
}

// Colour map objects must hold a power of two entries, at least 2.
ColorMapObject* make_colour_map(const std::vector<uint32_t>& palette) {
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  ColorMapObject* map = GifMakeMapObject(size, nullptr);
  if (map == nullptr) return nullptr;
  for (int i = 0; i < size; ++i) {
    const uint32_t c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
    map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                      static_cast<GifByteType>(c)};
  }
  return map;
}

// Reduces a picture of more than 256 colours to 3-3-2 bits.
void reduce_to_332(Picture& p) {
  for (uint32_t& c : p.rgb) {
    const uint32_t r = (c >> 16) & 0xE0, g = (c >> 8) & 0xE0, b = c & 0xC0;
    c = (r | r >> 3 | r >> 6) << 16 | (g | g >> 3 | g >> 6) << 8 | (b | b >> 2 | b >> 4 | b >> 6);
  }
}

// The picture at the top left of a canvas, the rest black.
Picture on_canvas(const Picture& p, uint16_t width, uint16_t height) {
  if (p.width == width && p.height == height) return p;
  Picture c;
  c.width = width;
  c.height = height;
  c.pixel_aspect = p.pixel_aspect;
  c.rgb.assign(size_t{width} * height, 0);
  for (size_t y = 0; y < p.height; ++y) {
    std::copy_n(p.rgb.begin() + static_cast<std::ptrdiff_t>(y * p.width), p.width,
                c.rgb.begin() + static_cast<std::ptrdiff_t>(y * width));
  }
  return c;
}

}  // namespace

GifRecorder::GifRecorder() = default;

GifRecorder::~GifRecorder() {
  discard();
}

bool GifRecorder::open(const std::string& path, bool no_overwrite) {
  no_overwrite_ = no_overwrite;
  failed_ = false;
  have_pending_ = false;
  clock_ = GifClock();
  shown_ = Picture();
  global_palette_.clear();
  global_index_.clear();
  frames_written_ = 0;
  if (!out_.open(path)) {
    error_ = out_.error();
    return false;
  }
  return true;
}

void GifRecorder::discard() {
  if (gif_ != nullptr) {
    int err = 0;
    EGifCloseFile(gif_, &err);
    gif_ = nullptr;
  }
  out_.discard();
  have_pending_ = false;
}

void GifRecorder::add(const Picture& picture, pc::Picos t, pc::Picos period) {
  if (failed_ || out_.file() == nullptr) return;
  uint32_t delay = 0;
  if (!clock_.offer(t, period, delay)) return;
  if (!have_pending_) {
    pending_ = picture;
    have_pending_ = true;
    pending_delay_ = 0;
    return;
  }
  if (picture == pending_) {
    pending_delay_ += delay;
    return;
  }
  if (!write_pending(pending_delay_ + delay)) return;
  pending_ = picture;
  pending_delay_ = 0;
}

bool GifRecorder::finish(pc::Picos t, bool publish) {
  if (out_.file() == nullptr) return false;
  if (!failed_ && have_pending_) write_pending(pending_delay_ + clock_.finish(t));
  have_pending_ = false;
  if (!failed_ && gif_ == nullptr) {
    failed_ = true;
    error_ = "cannot write '" + out_.path() + "': no frame was recorded";
  }
  if (failed_) {
    discard();
    return false;
  }
  int err = 0;
  const int closed = EGifCloseFile(gif_, &err);
  gif_ = nullptr;
  if (closed != GIF_OK) {
    error_ = "cannot write '" + out_.path() + "': " + GifErrorString(err);
    discard();
    return false;
  }
  // The logical screen holds the largest frame; patch its size, known only
  // now, into the header (bytes 6-9, little-endian).
  std::FILE* f = out_.file();
  const uint8_t size[4] = {
      static_cast<uint8_t>(canvas_width_), static_cast<uint8_t>(canvas_width_ >> 8),
      static_cast<uint8_t>(canvas_height_), static_cast<uint8_t>(canvas_height_ >> 8)};
  std::fflush(f);
  if (std::fseek(f, 6, SEEK_SET) != 0 || std::fwrite(size, 1, 4, f) != 4) {
    error_ = "cannot write '" + out_.path() + "'";
    discard();
    return false;
  }
  if (!out_.close() || (publish && !out_.publish(no_overwrite_))) {
    error_ = out_.error();
    return false;
  }
  return true;
}

bool GifRecorder::publish() {
  if (!out_.publish(no_overwrite_)) {
    error_ = out_.error();
    return false;
  }
  return true;
}

bool GifRecorder::begin(const Picture& first) {
  int err = 0;
  gif_ = EGifOpen(out_.file(), write_to_file, &err);
  if (gif_ == nullptr) {
    error_ = std::string("GIF encoder: ") + GifErrorString(err);
    return false;
  }
  EGifSetGifVersion(gif_, true);
  Picture p = first;
  IndexedPicture indexed;
  if (!index_colours(p, indexed)) {
    reduce_to_332(p);
    index_colours(p, indexed);
  }
  global_palette_ = indexed.palette;
  for (size_t i = 0; i < global_palette_.size(); ++i) {
    global_index_.emplace(global_palette_[i], static_cast<uint8_t>(i));
  }
  ColorMapObject* map = make_colour_map(global_palette_);
  // Pixel aspect byte: (aspect * 64) - 15, 0 for none.
  const long aspect = std::lround(first.pixel_aspect * 64.0 - 15.0);
  gif_->AspectByte = static_cast<GifByteType>(std::clamp(aspect, 1L, 255L));
  const int rc = EGifPutScreenDesc(gif_, first.width, first.height, 8, 0, map);
  GifFreeMapObject(map);
  if (rc != GIF_OK) {
    error_ = std::string("GIF encoder: ") + GifErrorString(gif_->Error);
    return false;
  }
  // Loop forever (the application extension browsers read).
  const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof app, app) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof loop, loop) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    error_ = std::string("GIF encoder: ") + GifErrorString(gif_->Error);
    return false;
  }
  canvas_width_ = first.width;
  canvas_height_ = first.height;
  return true;
}

bool GifRecorder::write_pending(uint32_t delay) {
  if (gif_ == nullptr && !begin(pending_)) {
    failed_ = true;
    return false;
  }
  canvas_width_ = std::max(canvas_width_, pending_.width);
  canvas_height_ = std::max(canvas_height_, pending_.height);
  const Picture canvas = on_canvas(pending_, canvas_width_, canvas_height_);
  // GIF delays are 16-bit: a longer still frame repeats.
  while (delay > 0xFFFF) {
    if (!write_image(canvas, 0xFFFF)) return false;
    delay -= 0xFFFF;
  }
  return write_image(canvas, delay);
}

bool GifRecorder::write_image(const Picture& canvas, uint32_t delay) {
  // The rectangle that differs from what the previous frame left.
  uint16_t left = 0, top = 0, right = canvas.width, bottom = canvas.height;
  if (shown_.width == canvas.width && shown_.height == canvas.height) {
    uint16_t x0 = canvas.width, y0 = canvas.height, x1 = 0, y1 = 0;
    for (uint16_t y = 0; y < canvas.height; ++y) {
      const size_t row = size_t{y} * canvas.width;
      for (uint16_t x = 0; x < canvas.width; ++x) {
        if (canvas.rgb[row + x] != shown_.rgb[row + x]) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, static_cast<uint16_t>(x + 1));
          y0 = std::min(y0, y);
          y1 = static_cast<uint16_t>(y + 1);
        }
      }
    }
    // An unchanged frame (a long still split up) keeps one pixel.
    if (x1 == 0) x0 = y0 = 0, x1 = y1 = 1;
    left = x0, top = y0, right = x1, bottom = y1;
  }
  Picture part;
  part.width = static_cast<uint16_t>(right - left);
  part.height = static_cast<uint16_t>(bottom - top);
  part.rgb.resize(size_t{part.width} * part.height);
  for (size_t y = 0; y < part.height; ++y) {
    std::copy_n(canvas.rgb.begin() + static_cast<std::ptrdiff_t>((top + y) * canvas.width + left),
                part.width, part.rgb.begin() + static_cast<std::ptrdiff_t>(y * part.width));
  }
  IndexedPicture indexed;
  if (!index_colours(part, indexed)) {
    reduce_to_332(part);
    index_colours(part, indexed);
  }
  // The global table serves when it has every colour of the part.
  bool global = true;
  std::vector<uint8_t> remap(indexed.palette.size());
  for (size_t i = 0; i < indexed.palette.size() && global; ++i) {
    const auto found = global_index_.find(indexed.palette[i]);
    if (found == global_index_.end()) {
      global = false;
    } else {
      remap[i] = found->second;
    }
  }
  if (global) {
    for (uint8_t& v : indexed.index) v = remap[v];
  }

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = static_cast<int>(delay);
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  ColorMapObject* local = global ? nullptr : make_colour_map(indexed.palette);
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof ext, ext) == GIF_OK &&
            EGifPutImageDesc(gif_, left, top, part.width, part.height, false, local) == GIF_OK;
  for (size_t y = 0; ok && y < part.height; ++y) {
    ok = EGifPutLine(gif_, indexed.index.data() + y * part.width, part.width) == GIF_OK;
  }
  if (local != nullptr) GifFreeMapObject(local);
  if (!ok) {
    failed_ = true;
    error_ = "cannot write '" + out_.path() + "': " + GifErrorString(gif_->Error);
    return false;
  }
  shown_ = canvas;
  ++frames_written_;
  return true;
}

}  // namespace host
