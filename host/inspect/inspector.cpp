// The inspector's frame capture and its layout: the monitor at the top left
// (2x in 1280x720), display memory beside it in two columns, the DAC grid
// and the status under the monitor, the registers under the memory and
// wherever room is left.
#include "host/inspect/inspector.h"

#include <algorithm>
#include <string>

#include "host/inspect/register_text.h"
#include "host/inspect/status_text.h"
#include "pc/machine/machine.h"

namespace host::inspect {

namespace {

constexpr uint32_t kBackground = 0x101018;
constexpr uint32_t kText = 0xC0C0C0;
constexpr uint32_t kHeading = 0x80C0FF;
constexpr uint32_t kChanged = 0xFFE040;
constexpr uint32_t kDacMark = 0xFFFFFF;

// A column of text lines poured into rectangles one after another.
class TextFlow {
 public:
  struct Area {
    int x, y, columns, rows;
  };
  explicit TextFlow(Canvas& c) : c_(c) {}
  void add_area(Area a) {
    if (a.columns > 0 && a.rows > 0) areas_.push_back(a);
  }
  // Long lines go on indented continuation lines.
  void line(const std::string& text, uint32_t colour) {
    std::string rest = text;
    bool first = true;
    while (!rest.empty() || first) {
      if (area_ >= areas_.size()) return;
      const Area& a = areas_[area_];
      const size_t room = static_cast<size_t>(a.columns - (first ? 0 : 2));
      std::string part = rest.substr(0, room);
      if (rest.size() > room) {
        // Break at the last space that leaves something on the line.
        const size_t space = part.rfind(' ');
        if (space != std::string::npos && space > room / 2) part = rest.substr(0, space);
      }
      c_.text(a.x + (first ? 0 : 16), a.y + row_ * 8, part, colour);
      rest = rest.substr(std::min(rest.size(), part.size()));
      while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      first = false;
      next_row();
    }
  }
  void gap() {
    if (row_ != 0) next_row();
  }

 private:
  void next_row() {
    if (area_ < areas_.size() && ++row_ >= areas_[area_].rows) {
      row_ = 0;
      ++area_;
    }
  }
  Canvas& c_;
  std::vector<Area> areas_;
  size_t area_ = 0;
  int row_ = 0;
};

void draw_dac(Canvas& c, const State& s, int x, int y, int cell) {
  for (uint32_t i = 0; i < 256; ++i) {
    const int cx = x + static_cast<int>(i % 16) * cell;
    const int cy = y + static_cast<int>(i / 16) * cell;
    c.fill(cx, cy, cell, cell, s.dac_rgb[i]);
    if (s.dac_written[i]) {
      // A written entry: a white corner with a black edge, seen on any colour.
      const int m = std::max(2, cell / 3);
      c.fill(cx, cy, m + 1, m + 1, 0);
      c.fill(cx, cy, m, m, kDacMark);
    }
  }
}

}  // namespace

void Inspector::take(const pc::Machine& machine, const uint32_t* picture, uint32_t width,
                     uint32_t lines, uint32_t row_repeat, bool mid_frame) {
  if (have_now_) {
    std::swap(before_, now_);
    // Only the registers of the frame before are shown: display memory
    // stays with the frame taken now, and is copied again only when
    // something was stored in it since (the trace counts every store).
    now_.planes.swap(before_.planes);
    have_before_ = true;
  }
  // (Unfollowed, nothing is counted: memory is copied every time.)
  const bool stored = !following_ || trace_.counts.vram_bytes_written != totals_.vram_bytes;
  capture(machine, trace_.counts, totals_, now_, mid_frame, have_now_ && !stored);
  if (stored || !have_now_) ++planes_taken_;
  have_now_ = true;
  if (row_repeat == 0 || lines % row_repeat != 0) row_repeat = 1;
  const uint32_t height = lines / row_repeat;
  if (width != picture_width_ || height != picture_height_) {
    picture_width_ = width;
    picture_height_ = height;
    picture_.assign(size_t{width} * height, 0);
    ++picture_changes_;
  }
  for (uint32_t y = 0; y < picture_height_; ++y) {
    const uint32_t* in = picture + size_t{y} * row_repeat * width;
    uint32_t* row = &picture_[size_t{y} * width];
    if (std::equal(in, in + width, row)) continue;
    std::copy_n(in, width, row);
    ++picture_changes_;
  }
}

void Inspector::follow(pc::Machine& machine) {
  machine.start_trace(&trace_);
  following_ = true;
  // What was taken before is not known to be current.
  have_now_ = false;
  have_before_ = false;
}

void Inspector::stop(pc::Machine& machine) {
  machine.stop_trace();
  following_ = false;
}

void Inspector::on_frame(const pc::Machine& machine, const pc::Frame& frame) {
  take(machine, frame.rgb, frame.width, frame.lines, frame.row_repeat, false);
}

void Inspector::on_step(const pc::Machine& machine, const uint32_t* picture, uint32_t width,
                        uint32_t lines) {
  take(machine, picture, width, lines, 1, true);
}

const MemoryView& Inspector::memory_view() const {
  if (!memory_drawn_ || memory_planes_ != planes_taken_ || memory_layout_ != layout ||
      !(memory_regs_ == now_.regs) || memory_dac_ != now_.dac_rgb) {
    memory_ = draw_memory(now_, layout);
    ++memory_changes_;
    memory_drawn_ = true;
    memory_planes_ = planes_taken_;
    memory_layout_ = layout;
    memory_regs_ = now_.regs;
    memory_dac_ = now_.dac_rgb;
  }
  return memory_;
}

const Canvas& Inspector::draw(uint32_t width, uint32_t height) const {
  Canvas& c = canvas_;
  const bool resized = c.width != width || c.height != height;
  if (resized) c = Canvas(width, height, kBackground);
  if (!have_now_) {
    if (!resized) c.fill(0, 0, static_cast<int>(width), static_cast<int>(height), kBackground);
    drawn_.valid = false;
    return c;
  }
  const int m = width >= kViewWidth && height >= kViewHeight ? 2 : 1;
  const int box_w = 320 * m;
  const int box_h = 200 * m;

  // Display memory beside the monitor: in two columns (two whole pages in
  // the first when they fit) or one, whichever shows it larger, at most
  // 1:1 (1:2 in the small layout) and 420 rows high (210).
  const MemoryView& mem = memory_view();
  const Display d = decode(now_.regs);
  const int room_w = static_cast<int>(width) - box_w;
  const int room_h = 210 * m;
  const double most = m == 2 ? 1.0 : 0.5;
  uint32_t split = (mem.height + 1) / 2;
  if (d.rows != 0 && d.rows * 2 <= split + d.rows / 2) split = d.rows * 2;
  const auto scale_for = [&](int columns) {
    const uint32_t rows = columns == 2 ? std::max(split, mem.height - split) : mem.height;
    return std::min({most, double(room_w) / (columns * double(mem.width)), double(room_h) / rows});
  };
  const int columns = scale_for(2) >= scale_for(1) ? 2 : 1;
  const double f = scale_for(columns);
  const bool show_memory = mem.width * f >= 64;
  int mem_bottom = 0;
  if (show_memory) {
    for (int col = 0; col < columns; ++col) {
      const uint32_t rows = columns == 1 ? mem.height : col == 0 ? split : mem.height - split;
      mem_bottom = std::max(mem_bottom, static_cast<int>(rows * f));
    }
  }

  // Each part is drawn again only when what it shows changed since the
  // last view; a new size or a new arrangement draws all of it.
  const Drawn now{true,
                  width,
                  height,
                  mem_bottom,
                  split,
                  columns,
                  picture_changes_,
                  memory_changes_,
                  now_.dac_rgb,
                  now_.dac_written,
                  now_.regs,
                  have_before_,
                  before_.regs};
  const bool all = resized || !drawn_.valid || drawn_.mem_bottom != mem_bottom ||
                   drawn_.split != split || drawn_.columns != columns;
  if (all) c.fill(0, 0, static_cast<int>(width), static_cast<int>(height), kBackground);

  // The monitor: each side the largest whole multiple that fits the box
  // (a picture at scan-line resolution is doubled across only), else shrunk.
  if (all || drawn_.picture != now.picture) {
    int w = 0, h = 0;
    if (picture_width_ != 0 && picture_height_ != 0) {
      const int pw = static_cast<int>(picture_width_);
      const int ph = static_cast<int>(picture_height_);
      w = pw * std::max(1, box_w / pw);
      h = ph * std::max(1, box_h / ph);
      if (w > box_w || h > box_h) {
        const double k = std::min(double(box_w) / w, double(box_h) / h);
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
      }
    }
    // Black where the picture does not reach.
    if (w != box_w || h != box_h) c.fill(0, 0, box_w, box_h, 0);
    if (w != 0 && h != 0) {
      c.blit(picture_.data(), picture_width_, picture_height_, (box_w - w) / 2, (box_h - h) / 2, w,
             h);
    }
  }

  if (show_memory && (all || drawn_.memory != now.memory)) {
    const int col_w = static_cast<int>(mem.width * f);
    for (int col = 0; col < columns; ++col) {
      const uint32_t first = columns == 1 || col == 0 ? 0 : split;
      const uint32_t rows = columns == 1 ? mem.height : col == 0 ? split : mem.height - split;
      c.blit(&mem.rgb[size_t{first} * mem.width], mem.width, rows, box_w + col * col_w, 0, col_w,
             static_cast<int>(rows * f));
    }
  }

  // Under the monitor: the DAC grid and the status beside it (the status
  // moves with every frame: always drawn).
  const int cell = 6 * m;
  const int grid_y = box_h + 6;
  if (all || drawn_.dac != now.dac || drawn_.dac_written != now.dac_written) {
    draw_dac(c, now_, 2, grid_y, cell);
  }
  const int status_x = 2 + 16 * cell + 8;
  c.fill(status_x, grid_y, box_w - status_x, 16 * cell, kBackground);
  TextFlow status(c);
  status.add_area({status_x, grid_y, (box_w - status_x) / 8, 16 * cell / 8});
  if (!host_status.empty()) status.line(host_status, kChanged);
  for (const std::string& line : status_lines(now_)) status.line(line, kText);

  // The registers: beside the monitor under the memory view, in columns of
  // 39 characters, then under the DAC grid.
  const bool same_registers = drawn_.regs == now.regs && drawn_.had_before == now.had_before &&
                              (!now.had_before || drawn_.before == now.before);
  if (all || !same_registers) {
    TextFlow regs(c);
    const int reg_y = mem_bottom + 6;
    const int reg_columns = 39;
    const int column_step = reg_columns * 8 + 6;
    const auto area = [&](int x, int y, int cols, int rows) {
      c.fill(x, y, cols * 8, rows * 8, kBackground);
      regs.add_area({x, y, cols, rows});
    };
    for (int x = box_w + 4; x + reg_columns * 8 <= static_cast<int>(width); x += column_step) {
      area(x, reg_y, reg_columns, (static_cast<int>(height) - reg_y) / 8);
    }
    const int below_y = grid_y + 16 * cell + 6;
    const int half = box_w / 2;
    area(2, below_y, (half - 8) / 8, (static_cast<int>(height) - below_y) / 8);
    area(2 + half, below_y, (half - 8) / 8, (static_cast<int>(height) - below_y) / 8);
    const std::vector<RegisterLine> lines = describe_registers(now_.regs, before());
    int unit = -1;
    for (const RegisterLine& line : lines) {
      if (static_cast<int>(line.unit) != unit) {
        unit = static_cast<int>(line.unit);
        regs.line(unit_name(line.unit), kHeading);
      }
      regs.line(line.text, line.changed ? kChanged : kText);
    }
  }
  drawn_ = now;
  return c;
}

}  // namespace host::inspect
