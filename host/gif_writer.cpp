// GIF writer for recordings.
#include "host/gif_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {

namespace {

constexpr size_t kTableSize = 256;
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Colours of one frame and their indices: open addressing over 1024 slots,
// a slot holding colour + 1 (0: free).
class ColourSet {
 public:
  static constexpr size_t kSlots = 1024;
  void clear() {
    std::memset(keys_, 0, sizeof keys_);
    colours.clear();
  }
  // The colour's slot, added if new; false when a 257th would be added.
  bool add(uint32_t c) {
    size_t slot = (c * 2654435761u) >> 22;
    while (keys_[slot] != 0 && keys_[slot] != c + 1) slot = (slot + 1) & (kSlots - 1);
    if (keys_[slot] != 0) return true;
    if (colours.size() == 256) return false;
    keys_[slot] = c + 1;
    index_[slot] = static_cast<uint8_t>(colours.size());
    colours.push_back(c);
    return true;
  }
  // The colour's place in `colours`, added if new (until set_index renames
  // it); -1 when a 257th would be added. Most colours sit in their first
  // slot: one load and a compare, a branch that seldom goes the other way.
  [[gnu::always_inline]] int add_index(uint32_t c) {
    const size_t slot = (c * 2654435761u) >> 22;
    if (keys_[slot] == c + 1) return index_[slot];
    return add_index_from(c, slot);
  }
  int add_index_from(uint32_t c, size_t slot) {
    while (keys_[slot] != 0 && keys_[slot] != c + 1) slot = (slot + 1) & (kSlots - 1);
    if (keys_[slot] != 0) return index_[slot];
    if (colours.size() == 256) return -1;
    keys_[slot] = c + 1;
    index_[slot] = static_cast<uint8_t>(colours.size());
    colours.push_back(c);
    return index_[slot];
  }
  void set_index(uint32_t c, uint8_t index) { index_[find(c)] = index; }
  uint8_t index(uint32_t c) const { return index_[find(c)]; }
  std::vector<uint32_t> colours;  // in order of first appearance

 private:
  size_t find(uint32_t c) const {
    size_t slot = (c * 2654435761u) >> 22;
    while (keys_[slot] != c + 1) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }
  uint32_t keys_[kSlots];
  uint8_t index_[kSlots];
};

// Reduces a colour to 3-3-2 bits (a frame of more than 256 colours).
uint32_t reduce_to_332(uint32_t c) {
  const uint32_t r = (c >> 16) & 0xE0, g = (c >> 8) & 0xE0, b = c & 0xC0;
  return (r | r >> 3 | r >> 6) << 16 | (g | g >> 3 | g >> 6) << 8 | (b | b >> 2 | b >> 4 | b >> 6);
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_colour(std::vector<uint8_t>& out, uint32_t c) {
  out.push_back(static_cast<uint8_t>(c >> 16));
  out.push_back(static_cast<uint8_t>(c >> 8));
  out.push_back(static_cast<uint8_t>(c));
}

// Writes `rows` rows of `cols` indices through `map` into `out` (rows
// `stride` apart): each index `fx` times across, each row `fy` times down,
// within `width` x `height`.
void widen_indices(const uint8_t* in, int cols, int rows, const uint8_t* map, int fx, int fy,
                   uint8_t* out, size_t stride, int width, int height) {
  const int fit = std::min(cols, width / fx);
  // Where `map` keeps every index but the last (the usual renaming of a
  // frame's own table), a select the compiler can do many at a time.
  bool keeps = true;
  for (int i = 0; i < 255 && keeps; ++i) keeps = map[i] == i;
  const uint8_t last = map[255];
  for (int y = 0; y < rows && y * fy < height; ++y) {
    const uint8_t* from = in + size_t(y) * size_t(cols);
    uint8_t* row = out + size_t(y) * size_t(fy) * stride;
    if (keeps && fx <= 2) {
      const size_t n = size_t(fit);
      if (fx == 1) {
        for (size_t x = 0; x < n; ++x) row[x] = from[x] == 255 ? last : from[x];
      } else {
        for (size_t x = 0; x < n; ++x) {
          const uint8_t v = from[x] == 255 ? last : from[x];
          row[2 * x] = v;
          row[2 * x + 1] = v;
        }
      }
    } else if (fx == 1) {
      for (int x = 0; x < fit; ++x) row[x] = map[from[x]];
    } else if (fx == 2) {
      int x = 0;
      if (kLittleEndian) {
        // Four pixels, eight indices, one store (the first pixel in the
        // lowest bytes).
        for (; x + 4 <= fit; x += 4) {
          const uint64_t v = (uint64_t{map[from[x]]} | uint64_t{map[from[x + 1]]} << 16 |
                              uint64_t{map[from[x + 2]]} << 32 | uint64_t{map[from[x + 3]]} << 48) *
                             0x0101;
          std::memcpy(row + 2 * x, &v, 8);
        }
      }
      for (; x < fit; ++x) row[2 * x] = row[2 * x + 1] = map[from[x]];
    } else {
      for (int x = 0; x < fit; ++x) std::memset(row + x * fx, map[from[x]], size_t(fx));
    }
    for (int k = 1; k < fy && y * fy + k < height; ++k) {
      std::memcpy(row + size_t(k) * stride, row, size_t(fit) * size_t(fx));
    }
  }
}

// The first position from `x` below `end` where the rows `a` and `b`
// differ (`end` if none): four pixels a compare, then one by one.
inline size_t first_difference(const uint32_t* a, const uint32_t* b, size_t x, size_t end) {
  while (x + 4 <= end && std::memcmp(a + x, b + x, 16) == 0) x += 4;
  while (x < end && a[x] == b[x]) ++x;
  return x;
}

// The end of the rows' last difference below `end` (0 if none).
inline size_t last_difference_end(const uint32_t* a, const uint32_t* b, size_t end) {
  while (end >= 4 && std::memcmp(a + end - 4, b + end - 4, 16) == 0) end -= 4;
  while (end > 0 && a[end - 1] == b[end - 1]) --end;
  return end;
}

// `n` bytes of `v` at `o`: short stretches (most, in busy pictures) by a
// loop, long ones by memset.
inline void fill_indices(uint8_t* o, size_t n, uint8_t v) {
  if (n > 32) {
    std::memset(o, v, n);
  } else {
    for (size_t i = 0; i < n; ++i) o[i] = v;
  }
}

// The provisional mark of a pixel written transparent.
constexpr uint8_t kLeftClear = 255;

// The colours of a frame and its pixels' indices in one pass: each pixel's
// colour's place in `set` (the order the colours first appear in), renamed
// later to the indices chosen. Without `shown` (a new screen) every pixel
// of `p`; else the rectangle [x0, x1) x [y0, y1) of pixels that changed
// from `shown`, an unchanged pixel kLeftClear unless it continues the run
// of the colour before it in its row. False (`set` and `out` then of no
// use) past 256 colours, or past 255 with `shown`, where the colours leave
// no index for the transparent pixels.
bool gather_indices(const Picture& p, const uint32_t* shown, int x0, int y0, int x1, int y1,
                    ColourSet& set, std::vector<uint8_t>& out) {
  if (shown == nullptr) {
    out.resize(p.rgb.size());
    const uint32_t* c = p.rgb.data();
    uint8_t* o = out.data();
    const size_t n = out.size();
    // Each pixel looked up, run or not: no branch on whether the colour
    // changed (in busy pictures it does at almost every pixel).
    for (size_t i = 0; i < n; ++i) {
      const int index = set.add_index(c[i]);
      if (index < 0) return false;
      o[i] = static_cast<uint8_t>(index);
    }
    return true;
  }
  const size_t cols = size_t(x1 - x0);
  out.resize(cols * size_t(y1 - y0));
  const size_t first = size_t(x0), end = size_t(x1);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* a = p.rgb.data() + size_t(y) * p.width;
    const uint32_t* b = shown + size_t(y) * p.width;
    uint8_t* o = out.data() + size_t(y - y0) * cols - first;
    uint8_t last = kLeftClear;
    uint32_t last_colour = 0xFFFFFFFF;  // none: after a clear pixel
    for (size_t x = first; x < end;) {
      const uint32_t c = a[x];
      if (c == last_colour) {
        // The run goes on, through changed and unchanged pixels alike.
        do {
          o[x++] = last;
        } while (x < end && a[x] == c);
        continue;
      }
      if (c == b[x]) {
        // Unchanged and not continuing a run: clear, as is every unchanged
        // pixel after it.
        const size_t stop = first_difference(a, b, x + 1, end);
        fill_indices(o + x, stop - x, kLeftClear);
        x = stop;
        last_colour = 0xFFFFFFFF;
        continue;
      }
      const int index = set.add_index(c);
      if (index < 0 || index == kLeftClear) return false;
      last = static_cast<uint8_t>(index);
      last_colour = c;
      o[x++] = last;
    }
  }
  return true;
}

ColourSet& frame_colours() {
  static thread_local ColourSet set;
  return set;
}

}  // namespace

GifRecorder::Place GifRecorder::place_of(int width, int height) {
  Place p;
  if (width <= 0 || height <= 0) return p;
  p.fx = std::max(1, kGifWidth / width);
  p.fy = std::max(1, kGifHeight / height);
  p.x = std::max(0, (kGifWidth - width * p.fx) / 2);
  p.y = std::max(0, (kGifHeight - height * p.fy) / 2);
  return p;
}

Picture GifRecorder::framed(const Picture& picture) {
  Picture out;
  out.width = kGifWidth;
  out.height = kGifHeight;
  out.rgb.assign(size_t{kGifWidth} * kGifHeight, 0);
  const Place pl = place_of(picture.width, picture.height);
  for (int y = 0; y < picture.height * pl.fy && pl.y + y < kGifHeight; ++y) {
    for (int x = 0; x < picture.width * pl.fx && pl.x + x < kGifWidth; ++x) {
      out.rgb[size_t(pl.y + y) * kGifWidth + size_t(pl.x + x)] =
          picture.rgb[size_t(y / pl.fy) * picture.width + size_t(x / pl.fx)];
    }
  }
  return out;
}

GifRecorder::GifRecorder() = default;

GifRecorder::~GifRecorder() {
  discard();
}

bool GifRecorder::open(const std::string& path, bool no_overwrite) {
  no_overwrite_ = no_overwrite;
  failed_ = false;
  have_pending_ = false;
  taken_changed_ = false;
  started_ = false;
  clock_ = GifClock();
  shown_ = Picture();
  global_.clear();
  global_index_.clear();
  frames_written_ = 0;
  if (!out_.open(path)) {
    error_ = out_.error();
    return false;
  }
  return true;
}

void GifRecorder::discard() {
  out_.discard();
  have_pending_ = false;
}

void GifRecorder::fail(const std::string& why) {
  failed_ = true;
  error_ = "cannot write '" + out_.path() + "'" + (why.empty() ? "" : ": " + why);
}

void GifRecorder::add(const Picture& picture, pc::Picos t, pc::Picos period) {
  if (failed_ || out_.file() == nullptr) return;
  uint32_t delay = 0;
  if (!clock_.offer(t, period, delay)) return;
  spare_picture_ = picture;
  spare_picture_ = take(std::move(spare_picture_), delay);
}

void GifRecorder::add(const pc::Frame& frame) {
  if (failed_ || out_.file() == nullptr) return;
  // (A frame not given here may have changed the picture.)
  if (!frame.repeats || frame.number != last_number_ + 1) taken_changed_ = true;
  last_number_ = frame.number;
  uint32_t delay = 0;
  if (!clock_.offer(frame.time, frame.period, delay)) return;
  // Every frame since the one kept last repeated it: no copy to compare.
  if (!taken_changed_ && have_pending_) {
    take_same(delay);
    return;
  }
  taken_changed_ = false;
  picture_from_frame(frame, spare_picture_);
  spare_picture_ = take(std::move(spare_picture_), delay);
}

void GifRecorder::take_same(uint32_t delay) {
  if (failed_ || out_.file() == nullptr || !have_pending_) return;
  pending_delay_ += delay;
}

void GifRecorder::recycle(GifImage&& image) {
  // As many as the images encoding elsewhere may give back at once: a
  // buffer dropped here is fresh memory (a page fault each 4 KiB) later.
  constexpr size_t kKept = 32;
  if (image.indices.capacity() > 0 && spare_.size() < kKept)
    spare_.push_back(std::move(image.indices));
  if (image.mode.capacity() > 0 && spare_modes_.size() < kKept)
    spare_modes_.push_back(std::move(image.mode));
}

Picture GifRecorder::take(Picture&& picture, uint32_t delay) {
  if (failed_ || out_.file() == nullptr) return std::move(picture);
  if (have_pending_) {
    scan(picture, pending_.rgb.data(), pending_.width, pending_.height, scan_);
  } else {
    scan(picture, nullptr, 0, 0, scan_);
  }
  return take_scanned(std::move(picture), delay, scan_);
}

Picture GifRecorder::take_scanned(Picture&& picture, uint32_t delay, GifScan& scan) {
  if (failed_ || out_.file() == nullptr) return std::move(picture);
  if (!have_pending_) {
    std::swap(pending_, picture);
    std::swap(pending_scan_, scan);
    have_pending_ = true;
    pending_delay_ = 0;
    return std::move(picture);
  }
  if (scan.equal) {
    // Kept in place of the equal one before (whose buffer a later picture
    // may have, while this one's is what the next is scanned against).
    std::swap(pending_, picture);
    pending_delay_ += delay;
    return std::move(picture);
  }
  if (!write_pending(pending_delay_ + delay)) return std::move(picture);
  // (pending_ now holds the picture shown before, no longer needed.)
  std::swap(pending_, picture);
  std::swap(pending_scan_, scan);
  pending_delay_ = 0;
  return std::move(picture);
}

bool GifRecorder::begin() {
  std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
  put16(head, kGifWidth);
  put16(head, kGifHeight);
  // A global table of 256 entries (filled in at the end), square pixels.
  head.insert(head.end(), {0xF7, 0, 0});
  head.resize(head.size() + 768, 0);
  // Loop forever (the application extension browsers read).
  const uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                          'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  head.insert(head.end(), loop, loop + sizeof loop);
  if (std::fwrite(head.data(), 1, head.size(), out_.file()) != head.size()) {
    fail("");
    return false;
  }
  started_ = true;
  return true;
}

bool GifRecorder::write_pending(uint32_t delay) {
  if (!started_ && !begin()) return false;
  // GIF delays are 16-bit: a longer still frame repeats (the picture by
  // then shown_, against itself: nothing changed).
  GifScan still;
  still.same = still.equal = true;
  bool first = true;
  const auto write = [&](uint32_t part) {
    const bool ok =
        first ? write_image(pending_, pending_scan_, part) : write_image(shown_, still, part);
    first = false;
    return ok;
  };
  while (delay > 0xFFFF) {
    if (!write(0xFFFF)) return false;
    delay -= 0xFFFF;
  }
  return write(delay);
}

void GifRecorder::scan(const Picture& p, const uint32_t* before, int width, int height,
                       GifScan& out) const {
  const bool sized = before != nullptr && width == p.width && height == p.height;
  out.same = sized && width * height > 0;
  out.equal = sized && !out.same;  // (two empty pictures)
  out.gathered = false;
  out.colours.clear();
  // The mode's pixels that changed: [x0, x1) x [y0, y1).
  int x0 = p.width, y0 = p.height, x1 = 0, y1 = 0;
  if (out.same) {
    for (int y = 0; y < p.height; ++y) {
      const uint32_t* a = p.rgb.data() + size_t(y) * p.width;
      const uint32_t* b = before + size_t(y) * p.width;
      const size_t w = p.width;
      const int l = static_cast<int>(first_difference(a, b, 0, w));
      if (l == p.width) continue;
      const int r = static_cast<int>(last_difference_end(a, b, w));
      x0 = std::min(x0, l);
      x1 = std::max(x1, r);
      y0 = std::min(y0, y);
      y1 = y + 1;
    }
    out.equal = x1 == 0;
  }
  out.x0 = x0, out.y0 = y0, out.x1 = x1, out.y1 = y1;
  if (!one_pass_ || out.equal) return;
  // The colours written: the changed pixels' (all, on a new screen), black
  // first where a new screen has borders; and their indices in the same
  // pass where the colours leave room for them.
  const Place pl = place_of(p.width, p.height);
  const bool borders = !out.same && (pl.x > 0 || pl.y > 0 || p.width * pl.fx < kGifWidth ||
                                     p.height * pl.fy < kGifHeight);
  ColourSet& set = frame_colours();
  set.clear();
  if (borders) set.add(0);
  out.gathered = gather_indices(p, out.same ? before : nullptr, x0, y0, x1, y1, set, out.indices);
  if (out.gathered) out.colours = set.colours;
}

bool GifRecorder::write_image(const Picture& p, GifScan& scan, uint32_t delay) {
  const Place pl = place_of(p.width, p.height);
  const bool same = scan.same;
  const int x0 = scan.x0, y0 = scan.y0, x1 = scan.x1, y1 = scan.y1;
  // The rectangle written, on the GIF's screen.
  int left = 0, top = 0, width = kGifWidth, height = kGifHeight;
  const bool still = same && x1 == 0;
  if (still) {
    left = pl.x, top = pl.y, width = 1, height = 1;  // a longer still: one clear pixel
  } else if (same) {
    left = pl.x + x0 * pl.fx;
    top = pl.y + y0 * pl.fy;
    width = (x1 - x0) * pl.fx;
    height = (y1 - y0) * pl.fy;
  }
  const bool borders = !same && (pl.x > 0 || pl.y > 0 || p.width * pl.fx < kGifWidth ||
                                 p.height * pl.fy < kGifHeight);

  // The colours written: the changed pixels' (all, on a new screen). Their
  // indices are found in the same pass where the colours leave room for
  // them; else in a second pass below.
  ColourSet& set = frame_colours();
  set.clear();
  bool fits = true;
  const bool gathered = !still && scan.gathered;
  if (gathered) {
    for (uint32_t c : scan.colours) set.add(c);
  }
  if (!still && !gathered) {
    set.clear();
    if (borders) set.add(0);
    const int ya = same ? y0 : 0, yb = same ? y1 : p.height;
    const int xa = same ? x0 : 0, xb = same ? x1 : p.width;
    uint32_t last = 0xFFFFFFFF;
    for (int y = ya; y < yb && fits; ++y) {
      const uint32_t* a = p.rgb.data() + size_t(y) * p.width;
      const uint32_t* b = same ? shown_.rgb.data() + size_t(y) * p.width : nullptr;
      for (int x = xa; x < xb; ++x) {
        if ((b != nullptr && a[x] == b[x]) || a[x] == last) continue;
        last = a[x];
        if (!set.add(a[x])) {
          fits = false;
          break;
        }
      }
    }
  }
  Picture reduced;
  const Picture* src = &p;
  if (!fits) {
    // More than 256 colours: 3-3-2 bits, the one lossy case.
    reduced = p;
    for (uint32_t& c : reduced.rgb) c = reduce_to_332(c);
    src = &reduced;
    set.clear();
    if (borders) set.add(0);
    for (uint32_t c : reduced.rgb) set.add(c);
  }
  // The global table, when the new colours still fit in it; else a table of
  // the frame's own, with the transparent index after its colours.
  size_t fresh = 0;
  for (uint32_t c : set.colours) fresh += global_index_.count(c) == 0 ? 1 : 0;
  // Unchanged pixels are written transparent where an index is free for it:
  // the lowest one this frame does not use, so that small indices keep the
  // codes short.
  bool clear_unchanged = same && set.colours.size() < kTableSize;
  // (Written whole, a rectangle needs its unchanged pixels' colours too: a
  // table of its own.)
  const bool global = fits && global_.size() + fresh <= kTableSize && (clear_unchanged || !same);
  uint8_t transparent = 0;
  int table_bits = 8;
  int top_index = 0;  // the largest index written
  const size_t global_before = global_.size();
  if (global) {
    bool used[kTableSize] = {};
    for (uint32_t c : set.colours) {
      auto found = global_index_.find(c);
      if (found == global_index_.end()) {
        found = global_index_.emplace(c, static_cast<uint8_t>(global_.size())).first;
        global_.push_back(c);
      }
      set.set_index(c, found->second);
      used[found->second] = true;
      top_index = std::max<int>(top_index, found->second);
    }
    if (clear_unchanged || still) {
      while (used[transparent]) ++transparent;
      top_index = std::max<int>(top_index, transparent);
    }
  } else {
    if (same && !clear_unchanged) {
      // The rectangle written whole: its unchanged pixels' colours too.
      for (int y = y0; y < y1 && fits; ++y) {
        for (int x = x0; x < x1 && fits; ++x)
          fits = set.add(src->rgb[size_t(y) * p.width + size_t(x)]);
      }
      if (!fits) {
        reduced = p;
        for (uint32_t& c : reduced.rgb) c = reduce_to_332(c);
        src = &reduced;
        set.clear();
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) set.add(reduced.rgb[size_t(y) * p.width + size_t(x)]);
        }
      }
    }
    for (size_t i = 0; i < set.colours.size(); ++i) {
      set.set_index(set.colours[i], static_cast<uint8_t>(i));
    }
    const size_t used = set.colours.size() + (clear_unchanged ? 1 : 0);
    table_bits = 1;
    while ((size_t{1} << table_bits) < used) ++table_bits;
    transparent = static_cast<uint8_t>(std::min<size_t>(set.colours.size(), 255));
    top_index = static_cast<int>(used) - 1;
  }
  // Codes as short as the indices written allow (at least 2 bits).
  int code_bits = 2;
  while ((1 << code_bits) <= top_index) ++code_bits;

  // The indices of the rectangle at the mode's size, row by row: gathered
  // ones renamed on the way to the GIF's screen (below), others here.
  const int cols = still ? 1 : same ? x1 - x0 : p.width;
  const int rows = still ? 1 : same ? y1 - y0 : p.height;
  uint8_t renamed[kTableSize] = {};
  if (gathered) {
    for (size_t i = 0; i < set.colours.size(); ++i) renamed[i] = set.index(set.colours[i]);
    if (same) renamed[kLeftClear] = transparent;
  } else if (still) {
    mode_indices_.assign(1, transparent);
  } else if (same) {
    mode_indices_.resize(size_t(cols) * size_t(rows));
    for (int y = y0; y < y1; ++y) {
      uint8_t* out = mode_indices_.data() + size_t(y - y0) * size_t(cols) - size_t(x0);
      const uint32_t* a = p.rgb.data() + size_t(y) * p.width;
      const uint32_t* b = shown_.rgb.data() + size_t(y) * p.width;
      const uint32_t* c = src->rgb.data() + size_t(y) * p.width;
      // An unchanged pixel is written transparent, or in its own colour
      // where that continues the run before it (runs compress better).
      uint8_t last = transparent;
      uint32_t last_colour = 0xFFFFFFFF;
      for (int x = x0; x < x1; ++x) {
        if (clear_unchanged && a[x] == b[x] && c[x] != last_colour) {
          out[x] = transparent;
          last_colour = 0xFFFFFFFF;
        } else {
          if (c[x] != last_colour) last = set.index(c[x]);
          out[x] = last;
          last_colour = c[x];
        }
      }
    }
  } else {
    mode_indices_.resize(size_t(cols) * size_t(rows));
    uint32_t last_colour = 0xFFFFFFFF;
    uint8_t last = 0;
    for (size_t i = 0; i < mode_indices_.size(); ++i) {
      const uint32_t c = src->rgb[i];
      if (c != last_colour) {
        last = set.index(c);
        last_colour = c;
      }
      mode_indices_[i] = last;
    }
  }

  // A frame of few colours may do better with a small table of its own and
  // short codes than with the global table's indices. A small frame's own
  // indices are encoded at once; where their codes fit one table at either
  // size, the global indices parse into the same strings, so both sizes
  // are known and the shorter is written. A larger frame (of more indices
  // or more codes) keeps its own table unmeasured, and its encoding can
  // wait (for another thread): in the tour its own table was the shorter
  // for all such frames but one, by 14 bytes.
  int bits = 1;
  if (global && !still) {
    const size_t colours = set.colours.size() + (clear_unchanged ? 1 : 0);
    while ((size_t{1} << bits) < colours) ++bits;
  }
  const int local_bits = std::max(2, bits);
  const bool trial = global && !still && local_bits < code_bits;
  uint8_t to_local[kTableSize];
  uint8_t to_global[kTableSize] = {};
  for (size_t i = 0; i < kTableSize; ++i) to_local[i] = static_cast<uint8_t>(i);
  if (trial) {
    for (size_t i = 0; i < set.colours.size(); ++i) {
      const uint8_t g = set.index(set.colours[i]);
      to_local[g] = static_cast<uint8_t>(i);
      to_global[i] = g;
    }
    // The transparent index follows the colours, where unchanged pixels
    // use one (on a new screen the global index it would have is a colour).
    if (clear_unchanged) {
      to_local[transparent] = static_cast<uint8_t>(set.colours.size());
      to_global[set.colours.size()] = transparent;
    }
  }

  // The rectangle on the GIF's screen: each index repeated across, each
  // row down; a new screen black around the picture. Made here where a
  // small frame is measured, else where it is encoded.
  GifImage image;
  GifWidening& w = image.widening;
  w.cols = cols;
  w.rows = rows;
  w.fx = still ? 1 : pl.fx;
  w.fy = still ? 1 : pl.fy;
  w.width = width;
  w.height = height;
  w.fill = !same;
  if (!same) {
    w.black = to_local[borders ? set.index(0) : 0];
    w.at_x = pl.x;
    w.at_y = pl.y;
  }
  // (A still frame is its one clear pixel.)
  std::memcpy(w.map, to_local, kTableSize);
  if (gathered) {
    // (Indices no pixel has stay as they are, so that a renaming that
    // keeps the others is seen to.)
    for (size_t i = 0; i < kTableSize; ++i) w.map[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < set.colours.size(); ++i) w.map[i] = to_local[renamed[i]];
    if (same) w.map[kLeftClear] = to_local[renamed[kLeftClear]];
  }
  std::vector<uint8_t>& mode = gathered ? scan.indices : mode_indices_;
  if (indices_.capacity() == 0 && !spare_.empty()) {
    indices_.swap(spare_.back());
    spare_.pop_back();
  }
  const bool measured = trial && size_t(width) * size_t(height) < kMeasuredIndices;
  if (measured) {
    widen(image.widening, mode.data(), indices_);
  } else {
    w.pending = true;
    image.mode.swap(mode);
    if (!spare_modes_.empty()) {
      mode.swap(spare_modes_.back());
      spare_modes_.pop_back();
    }
  }

  bool local = !global;
  bool encoded = false;
  lzw_data_.clear();
  if (trial) {
    local = true;
    if (measured) {
      local_data_.clear();
      lzw_.encode(indices_.data(), indices_.size(), local_bits, local_data_);
      encoded = true;
      if (lzw_.fits_one_table(code_bits) &&
          local_data_.size() + 3 * (size_t{1} << bits) >= lzw_.renamed_size(code_bits)) {
        lzw_.write_renamed(to_global, code_bits, lzw_data_);
        local = false;
      } else {
        lzw_data_.swap(local_data_);
      }
    }
    if (local) {
      table_bits = bits;
      code_bits = local_bits;
      transparent = static_cast<uint8_t>(set.colours.size());
      // The colours it brought stay out of the global table.
      for (size_t i = global_before; i < global_.size(); ++i) global_index_.erase(global_[i]);
      global_.resize(global_before);
    }
  }

  std::vector<uint8_t>& head = image.head;
  // Graphic control: leave the frame in place, the delay, the transparent
  // index where one is used.
  const bool uses_transparency = still || clear_unchanged;
  head.insert(head.end(),
              {0x21, 0xF9, 4, static_cast<uint8_t>(0x04 | (uses_transparency ? 1 : 0))});
  put16(head, delay);
  head.insert(head.end(), {uses_transparency ? transparent : uint8_t{0}, 0});
  head.push_back(0x2C);
  put16(head, static_cast<uint32_t>(left));
  put16(head, static_cast<uint32_t>(top));
  put16(head, static_cast<uint32_t>(width));
  put16(head, static_cast<uint32_t>(height));
  if (!local) {
    head.push_back(0);
  } else {
    head.push_back(static_cast<uint8_t>(0x80 | (table_bits - 1)));
    for (size_t i = 0; i < (size_t{1} << table_bits); ++i) {
      put_colour(head, i < set.colours.size() ? set.colours[i] : 0);
    }
  }
  image.code_bits = code_bits;
  if (encoded) {
    image.data.swap(lzw_data_);
  } else {
    image.indices.swap(indices_);
  }
  // The picture shown now (p is pending_: a still one is shown_ already).
  if (!still) std::swap(shown_, pending_);
  if (sink_ != nullptr) {
    if (sink_->submit(std::move(image))) return true;
    fail("");
    return false;
  }
  if (image.data.empty()) encode_image(image, lzw_);
  const bool ok = write_image_bytes(image);
  // The buffers are kept for the next frame.
  if (encoded) lzw_data_.swap(image.data);
  recycle(std::move(image));
  return ok;
}

void GifRecorder::widen(const GifWidening& w, const uint8_t* mode, GifIndices& out) {
  out.resize(size_t(w.width) * size_t(w.height));
  if (w.fill) std::memset(out.data(), w.black, out.size());
  widen_indices(mode, w.cols, w.rows, w.map, w.fx, w.fy,
                out.data() + size_t(w.at_y) * size_t(w.width) + size_t(w.at_x), size_t(w.width),
                w.width - w.at_x, w.height - w.at_y);
}

void GifRecorder::encode_image(GifImage& image, GifLzw& lzw) {
  if (image.widening.pending) {
    widen(image.widening, image.mode.data(), image.indices);
    image.widening.pending = false;
  }
  image.data.clear();
  lzw.encode(image.indices.data(), image.indices.size(), image.code_bits, image.data);
}

bool GifRecorder::write_image_bytes(const GifImage& image) {
  if (std::fwrite(image.head.data(), 1, image.head.size(), out_.file()) != image.head.size() ||
      std::fwrite(image.data.data(), 1, image.data.size(), out_.file()) != image.data.size()) {
    fail("");
    return false;
  }
  ++frames_written_;
  return true;
}

bool GifRecorder::finish(pc::Picos t, bool publish) {
  return finish_after(clock_.finish(t), publish);
}

bool GifRecorder::finish_after(uint32_t last_delay, bool publish) {
  if (out_.file() == nullptr) return false;
  if (!failed_ && have_pending_) write_pending(pending_delay_ + last_delay);
  if (!failed_ && sink_ != nullptr && !sink_->flush()) fail("");
  have_pending_ = false;
  if (!failed_ && !started_) fail("no frame was recorded");
  if (failed_) {
    discard();
    return false;
  }
  // The trailer, and the global table, known only now, into the header.
  std::FILE* f = out_.file();
  std::vector<uint8_t> table;
  for (size_t i = 0; i < 256; ++i) put_colour(table, i < global_.size() ? global_[i] : 0);
  if (std::fputc(0x3B, f) == EOF || std::fflush(f) != 0 || std::fseek(f, 13, SEEK_SET) != 0 ||
      std::fwrite(table.data(), 1, table.size(), f) != table.size()) {
    fail("");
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

}  // namespace host
