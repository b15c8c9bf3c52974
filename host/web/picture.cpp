// Frame to canvas pixels.
#include "host/web/picture.h"

#include <algorithm>

#include "host/web/page.h"

namespace web {

namespace {

// 0x00RRGGBB to the bytes R, G, B, 255 (a little-endian word 0xFFBBGGRR).
inline uint32_t rgba_of(uint32_t c) {
  // For example, 0x00AA5500 becomes 0xFF0055AA, which lies in memory as AA 55 00 FF: green stays
  // in place while red and blue change ends.
  return 0xFF000000u | (c & 0x0000FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
}

}  // namespace

Picture::~Picture() {
  page_release(rgba());
}

const uint8_t* Picture::rgba() const {
  // An empty scaled_ is the sign that the mode's picture is itself the upload; take() clears or
  // fills it to choose.
  const std::vector<uint32_t>& upload = scaled_.empty() ? mode_ : scaled_;
  return reinterpret_cast<const uint8_t*>(upload.data());
}

void Picture::take(const pc::Frame& frame, int room_w, int room_h, host::Scaling scaling) {
  const int repeat = frame.row_repeat > 0 ? frame.row_repeat : 1;
  // A frame of 400 lines with a row_repeat of 2 gives 200 rows; the loop below reads the first
  // line of each pair.
  const int w = frame.width, h = frame.lines / repeat;
  const bool relayout =
      w != mode_w_ || h != mode_h_ || room_w != room_w_ || room_h != room_h_ || scaling != scaling_;
  // Zero has no alpha, which rgba_of() never returns, so each pixel of a new size compares as
  // changed.
  if (w != mode_w_ || h != mode_h_) mode_.assign(size_t(w) * size_t(h), 0);
  // The mode's rows that changed.
  int from = h, to = 0;
  // (Repeats says so of the frame before, which must be the one taken.)
  const bool same = frame.repeats && !relayout && frame.number == taken_ + 1;
  taken_ = frame.number;
  for (int y = 0; y < h && !same; ++y) {
    const uint32_t* in = frame.rgb + size_t(y) * size_t(repeat) * size_t(w);
    uint32_t* row = mode_.data() + size_t(y) * size_t(w);
    bool changed = false;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgba_of(in[x]);
      changed |= row[x] != c;
      row[x] = c;
    }
    // The changes are kept as one band: if only rows 3 and 10 differ, it is [3, 11), with the
    // unchanged rows between them included.
    if (changed) {
      from = std::min(from, y);
      to = y + 1;
    }
  }
  mode_w_ = w;
  mode_h_ = h;
  room_w_ = room_w;
  room_h_ = room_h;
  scaling_ = scaling;
  if (relayout) {
    layout_ = host::lay_out(room_w, room_h, w, h, scaling);
    const host::Rect& p = layout_.picture;
    upload_w_ = layout_.smooth_x ? p.w : w;
    upload_h_ = layout_.smooth_y ? p.h : h;
    if (layout_.box.w == 0) upload_w_ = upload_h_ = 0;
    if ((layout_.smooth_x || layout_.smooth_y) && upload_w_ > 0) {
      // Nearest pixels at the same size on the other axis: a copy.
      scaler_.configure(w, h, upload_w_, upload_h_, layout_.smooth_x, layout_.smooth_y);
      scaler_.set_mixed_bits(0xFF000000u);
      scaled_.assign(size_t(upload_w_) * size_t(upload_h_), 0xFF000000u);
    } else {
      scaled_.clear();
    }
    // A new layout needs the whole upload drawn again, even where the comparison found no pixel
    // changed.
    from = 0;
    to = h;
  }
  changed_from_ = changed_to_ = 0;
  // The upload width is 0 when the box has no width; nothing may be scaled then, and the changed
  // range stays empty.
  if (from >= to || upload_w_ == 0) return;
  if (scaled_.empty()) {
    changed_from_ = from;
    changed_to_ = to;
    return;
  }
  scaler_.take_rows(mode_.data(), from, to);
  // From here the range counts rows of the upload, not of the mode, as changed_from() and
  // changed_to() promise.
  const auto reached = relayout ? std::make_pair(0, upload_h_) : scaler_.rows_reached(from, to);
  scaler_.draw_rows(reached.first, reached.second, scaled_.data(), size_t(upload_w_));
  changed_from_ = reached.first;
  changed_to_ = reached.second;
}

}  // namespace web
