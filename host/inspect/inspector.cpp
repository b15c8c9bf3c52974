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
    have_before_ = true;
  }
  capture(machine, trace_.counts, totals_, now_, mid_frame);
  have_now_ = true;
  if (row_repeat == 0 || lines % row_repeat != 0) row_repeat = 1;
  picture_width_ = width;
  picture_height_ = lines / row_repeat;
  picture_.resize(size_t{width} * picture_height_);
  for (uint32_t y = 0; y < picture_height_; ++y) {
    std::copy_n(picture + size_t{y} * row_repeat * width, width, &picture_[size_t{y} * width]);
  }
}

void Inspector::follow(pc::Machine& machine) {
  machine.start_trace(&trace_);
}

void Inspector::stop(pc::Machine& machine) {
  machine.stop_trace();
}

void Inspector::on_frame(const pc::Machine& machine, const pc::Frame& frame) {
  take(machine, frame.rgb, frame.width, frame.lines, frame.row_repeat, false);
}

void Inspector::on_step(const pc::Machine& machine, const uint32_t* picture, uint32_t width,
                        uint32_t lines) {
  take(machine, picture, width, lines, 1, true);
}

Canvas Inspector::draw(uint32_t width, uint32_t height) const {
  Canvas c(width, height, kBackground);
  if (!have_now_) return c;
  const int m = width >= kViewWidth && height >= kViewHeight ? 2 : 1;
  const int box_w = 320 * m;
  const int box_h = 200 * m;
  // The monitor: each side the largest whole multiple that fits the box
  // (a picture at scan-line resolution is doubled across only), else shrunk.
  c.fill(0, 0, box_w, box_h, 0);
  if (picture_width_ != 0 && picture_height_ != 0) {
    const int pw = static_cast<int>(picture_width_);
    const int ph = static_cast<int>(picture_height_);
    int w = pw * std::max(1, box_w / pw);
    int h = ph * std::max(1, box_h / ph);
    if (w > box_w || h > box_h) {
      const double f = std::min(double(box_w) / w, double(box_h) / h);
      w = std::max(1, static_cast<int>(w * f));
      h = std::max(1, static_cast<int>(h * f));
    }
    c.blit(picture_.data(), picture_width_, picture_height_, (box_w - w) / 2, (box_h - h) / 2, w,
           h);
  }

  // Display memory beside the monitor: in two columns (two whole pages in
  // the first when they fit) or one, whichever shows it larger, at most
  // 1:1 (1:2 in the small layout) and 420 rows high (210).
  const MemoryView mem = draw_memory(now_, layout);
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
  int mem_bottom = 0;
  const bool show_memory = mem.width * f >= 64;
  if (show_memory) {
    const int col_w = static_cast<int>(mem.width * f);
    for (int col = 0; col < columns; ++col) {
      const uint32_t first = columns == 1 || col == 0 ? 0 : split;
      const uint32_t rows = columns == 1 ? mem.height : col == 0 ? split : mem.height - split;
      const int h = static_cast<int>(rows * f);
      c.blit(&mem.rgb[size_t{first} * mem.width], mem.width, rows, box_w + col * col_w, 0, col_w,
             h);
      mem_bottom = std::max(mem_bottom, h);
    }
  }

  // Under the monitor: the DAC grid and the status beside it.
  const int cell = 6 * m;
  const int grid_y = box_h + 6;
  draw_dac(c, now_, 2, grid_y, cell);
  TextFlow status(c);
  const int status_x = 2 + 16 * cell + 8;
  status.add_area({status_x, grid_y, (box_w - status_x) / 8, 16 * cell / 8});
  if (!host_status.empty()) status.line(host_status, kChanged);
  for (const std::string& line : status_lines(now_)) status.line(line, kText);

  // The registers: beside the monitor under the memory view, in columns of
  // 39 characters, then under the DAC grid.
  TextFlow regs(c);
  const int reg_y = mem_bottom + 6;
  const int reg_columns = 39;
  const int column_step = reg_columns * 8 + 6;
  for (int x = box_w + 4; x + reg_columns * 8 <= static_cast<int>(width); x += column_step) {
    regs.add_area({x, reg_y, reg_columns, (static_cast<int>(height) - reg_y) / 8});
  }
  const int below_y = grid_y + 16 * cell + 6;
  const int half = box_w / 2;
  regs.add_area({2, below_y, (half - 8) / 8, (static_cast<int>(height) - below_y) / 8});
  regs.add_area({2 + half, below_y, (half - 8) / 8, (static_cast<int>(height) - below_y) / 8});
  const std::vector<RegisterLine> lines = describe_registers(now_.regs, before());
  int unit = -1;
  for (const RegisterLine& line : lines) {
    if (static_cast<int>(line.unit) != unit) {
      unit = static_cast<int>(line.unit);
      regs.line(unit_name(line.unit), kHeading);
    }
    regs.line(line.text, line.changed ? kChanged : kText);
  }
  return c;
}

}  // namespace host::inspect
