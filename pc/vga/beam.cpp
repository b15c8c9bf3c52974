// The beam: frame events, drawing the picture up to the beam, delivery at
// retrace, Input Status 1 and idle polling.
#include "pc/vga/vga.h"

#include <algorithm>

namespace pc {

namespace {

constexpr uint32_t kBlackPixel = 0;

}  // namespace

// --- Beam ------------------------------------------------------------------

const uint32_t* Vga::front_pixels() const {
  const vga::Picture& p = scanout_.front();
  return p.store.empty() ? &kBlackPixel : p.line(0);
}

void Vga::position(Picos t, uint32_t& line, uint32_t& dot) const {
  const uint64_t d = t > anchor_time_ ? timing_.dots_in(t - anchor_time_) : 0;
  if (d <= UINT32_MAX) {
    // Within a frame: the cheaper 32-bit division.
    const uint32_t d32 = static_cast<uint32_t>(d);
    line = anchor_line_ + d32 / timing_.line_dots;
    dot = d32 % timing_.line_dots;
    return;
  }
  line = anchor_line_ + static_cast<uint32_t>(d / timing_.line_dots);
  dot = static_cast<uint32_t>(d % timing_.line_dots);
}

uint32_t Vga::beam_line() const {
  uint32_t line, dot;
  position(clock_->now, line, dot);
  return line;
}

uint32_t Vga::beam_dot() const {
  uint32_t line, dot;
  position(clock_->now, line, dot);
  return dot;
}

Picos Vga::next_line_start() const {
  uint32_t line, dot;
  position(clock_->now, line, dot);
  const Picos next = anchor_time_ + timing_.span(line + 1 - anchor_line_);
  return next < frame_end_ ? next : frame_end_;
}

void Vga::picture_at_beam(std::vector<uint32_t>& out, uint32_t& width, uint32_t& lines) {
  catch_up();
  const vga::Picture& shown = scanout_.front();
  const vga::Picture* drawing = delivered_ ? nullptr : scanout_.drawing();
  lines = timing_.shown_lines;
  width = drawing != nullptr ? drawing->width : shown.width;
  if (lines == 0 || width == 0) {
    lines = shown.lines;
    width = shown.width;
  }
  out.assign(size_t{width} * lines, kBlackPixel);
  const uint32_t fresh = drawing != nullptr ? drawn_ : 0;
  for (uint32_t n = 0; n < lines; ++n) {
    const vga::Picture* from = n < fresh ? drawing : &shown;
    if (n >= from->lines) continue;
    const uint32_t w = from->width < width ? from->width : width;
    std::copy_n(from->line(n), w, out.data() + size_t{n} * width);
  }
}

Picos Vga::next_retrace() const {
  return delivered_ ? frame_end_ + timing_.span(timing_.retrace_start) : retrace_;
}

void Vga::begin_frame(Picos t) {
  anchor_time_ = t;
  anchor_line_ = 0;
  status_until_ = 0;
  delivered_ = false;
  drawn_ = 0;
  catch_due_ = timing_.shown_lines > 0 ? t : kNever;
  set_armed(false);
  repeat_changed_ = false;
  retrace_ = t + timing_.span(timing_.retrace_start);
  frame_end_ = t + timing_.span(timing_.total_lines);
  scanout_.begin_frame();
}

void Vga::retime() {
  const vga::Timing t = vga::decode_timing(misc_, seq_, crtc_);
  if (t == timing_) return;
  uint32_t line, dot;
  position(clock_->now, line, dot);
  const Picos line_start = anchor_time_ + timing_.span(line - anchor_line_);
  timing_ = t;
  anchor_time_ = line_start;
  anchor_line_ = line;
  status_until_ = 0;
  // A frame already past the new total ends with this line; a retrace start
  // already passed is not seen this frame (the frame is delivered at its end).
  frame_end_ = line_start + t.span(line < t.total_lines ? t.total_lines - line : 1u);
  if (delivered_ && line < t.retrace_start) {
    // Delivered under the old timing, the frame now lies before a retrace
    // start again: that retrace comes (Input Status 1 shows it) and brings a
    // frame, its lines drawn from here on.
    delivered_ = false;
    drawn_ = 0;
    scanout_.begin_frame();
  }
  if (!delivered_) {
    retrace_ = t.retrace_start >= line ? line_start + t.span(t.retrace_start - line) : frame_end_;
    if (retrace_ > frame_end_) retrace_ = frame_end_;
  }
  if (drawn_ > t.shown_lines) drawn_ = t.shown_lines;
  draw_to(0);
  schedule();
  if (clock_->next_event <= clock_->now) service();
}

void Vga::schedule() {
  Picos next;
  if (delivered_) {
    next = frame_end_;
  } else {
    next = armed_ && catch_due_ < retrace_ ? catch_due_ : retrace_;
  }
  // The host's stop is an event too: every shortcut that moves time on at
  // once stops short of next_event.
  clock_->next_event = next < clock_->stop ? next : clock_->stop;
}

void Vga::arm() {
  catch_up();
  set_armed(true);
  armed_gen_ = gen();
  schedule();
}

void Vga::service() {
  for (;;) {
    if (!delivered_ && clock_->now >= retrace_) {
      deliver();
    } else if (delivered_ && clock_->now >= frame_end_) {
      begin_frame(frame_end_);
    } else {
      break;
    }
  }
  if (armed_ && clock_->now >= catch_due_) {
    // Draw the line that began; a line without changes goes back to lazy
    // drawing (the next change catches up first).
    catch_up();
    const uint64_t g = gen();
    if (g == armed_gen_) set_armed(false);
    armed_gen_ = g;
  }
  schedule();
}

// --- Drawing ---------------------------------------------------------------

void Vga::catch_up() {
  uint32_t line, dot;
  position(clock_->now, line, dot);
  draw_to(line + 1);
}

void Vga::draw_to(uint32_t lines) {
  if (delivered_) {
    catch_due_ = kNever;
    return;
  }
  const uint32_t shown = timing_.shown_lines;
  if (lines > shown) lines = shown;
  if (lines > drawn_) {
    // The setup first: it rebuilds the colour tables that the stamps name.
    const vga::DisplaySetup& s = setup();
    const uint64_t g = gen();  // (before the stamps: it moves shape_gen_ on)
    scanout_.draw(s, memory_.planes(), drawn_, lines, g, memory_stamps());
    ++epoch_;
    drawn_ = lines;
  }
  if (drawn_ >= shown) {
    catch_due_ = kNever;
  } else if (drawn_ <= anchor_line_) {
    catch_due_ = anchor_time_;
  } else {
    catch_due_ = anchor_time_ + timing_.span(drawn_ - anchor_line_);
  }
}

void Vga::deliver() {
  const uint32_t lines = timing_.shown_lines;
  const vga::DisplaySetup& s = setup();
  const uint64_t g = gen();  // (before the stamps: it moves shape_gen_ on)
  const bool repeats = scanout_.reusable(g, s.width, lines) && frames_ > 0;
  if (!repeats) {
    if (drawn_ < lines) {
      scanout_.draw(s, memory_.planes(), drawn_, lines, g, memory_stamps());
      ++epoch_;
    }
    scanout_.finish(lines, g);
  }
  drawn_ = lines;
  catch_due_ = kNever;
  delivered_ = true;

  const vga::Picture& p = scanout_.front();
  Frame f;
  f.width = static_cast<uint16_t>(p.width);
  f.lines = static_cast<uint16_t>(lines);
  f.rgb = front_pixels();
  uint32_t repeat = 1;
  if ((s.format == vga::Format::Color256 || s.format == vga::Format::Color16) && !repeat_changed_ &&
      s.line_compare >= lines) {
    repeat = s.row_lines * (s.doubling ? 2u : 1u);
    if (repeat == 0 || lines % repeat != 0) repeat = 1;
  }
  f.row_repeat = static_cast<uint16_t>(repeat);
  f.pixel_aspect = lines > 0 && p.width > 0 ? (4.0 * (lines / repeat)) / (3.0 * p.width) : 1.0;
  f.period = timing_.span(timing_.total_lines);
  f.time = retrace_;
  f.number = frames_;
  f.repeats = repeats;

  // The Start Address of the next frame is taken now.
  const uint32_t start = crtc_.start_address();
  if (start != start_) {
    start_ = start;
    display_changed();
  }
  ++frames_;
  schedule();
  sink_->frame_ready(f);
}

// --- Input Status 1 and idle polling ---------------------------------------

uint8_t Vga::input_status() {
  attr_.data_next = false;
  const Picos now = clock_->now;
  // The status holds from the read that found it up to its next change.
  Picos change;
  uint8_t status;
  if (now >= status_from_ && now < status_until_ && shortcuts_.status_cache) {
    status = status_;
    change = status_until_;
  } else {
    uint32_t line, dot;
    position(now, line, dot);
    status = timing_.status(line, dot);
    change = timing_.next_change(line, dot) ? beam_time(line, dot) : kNever;
    status_ = status;
    status_from_ = now;
    // No change found is not remembered: a later position may find one.
    status_until_ = change == kNever ? 0 : change;
  }
  if (polls_ == 0 || gen() != poll_gen_) {
    polls_ = 1;
  } else {
    const Picos step = now - last_poll_;
    if (step == poll_step_) {
      ++polls_;
    } else {
      poll_step_ = step;
      polls_ = 2;
    }
  }
  // Only a value the loop has already seen and gone on reading is safe to
  // repeat: a new value may end the loop.
  if (polls_ >= 3 && poll_step_ > 0 && status == last_status_ && shortcuts_.idle_polls) {
    skip_idle_polls(change);
  }
  last_poll_ = clock_->now;
  last_status_ = status;
  poll_gen_ = gen();
  return status;
}

// A loop that only reads Input Status 1, at a steady step, sees the same
// value until the status next changes (at `change`): move time on to the last
// read before that change (never past the next beam event), as if those
// reads happened.
void Vga::skip_idle_polls(Picos change) {
  const Picos now = clock_->now;
  const Picos step = poll_step_;
  const Picos limit = clock_->next_event;
  if (limit <= now) return;
  const Picos target = change >= limit ? limit : change;
  if (target <= now + step) return;
  const Picos reads = (target - now + step - 1) / step;
  clock_->now = now + (reads - 1) * step;
}

Picos Vga::beam_time(uint32_t line, uint32_t dot) const {
  return anchor_time_ + timing_.span(line - anchor_line_, dot);
}

Picos Vga::status_holds_until(uint16_t port, uint8_t mask, uint8_t value) const {
  if (!shortcuts_.status_waits || !is_status_port(port)) return clock_->now;
  uint32_t line, dot;
  position(clock_->now, line, dot);
  return timing_.next_match_change(line, dot, mask, value) ? beam_time(line, dot) : kNever;
}

}  // namespace pc
