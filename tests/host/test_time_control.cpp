// The time controls on a machine: a scan-line step moves the beam one line
// on and changes the picture at that line alone; a frame step delivers one
// frame; the speeds stop at their ends.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "host/time_control.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "pc/vga/ports.h"

namespace {

// A front end reduced to the time controls: it holds where they say and,
// while held, lets `user` look and give the next command (or end the run).
class Controlled : public pc::Host {
 public:
  host::TimeControl tc;
  std::function<void(pc::Machine&, const uint32_t* picture)> user;
  std::vector<uint32_t> last_picture;
  uint32_t width = 0;
  uint32_t lines = 0;
  uint64_t frames = 0;
  // Each frame delivered changes DAC entry 0, the colour of every pixel:
  // the next frame's lines are drawn in the other colour.
  void frame(pc::Machine& m, const pc::Frame& f) override {
    ++frames;
    pc::out8(pc::vga::kDacWriteIndex, 0);
    const uint8_t v = (frames & 1) != 0 ? 63 : 0;
    for (uint8_t c : {v, uint8_t(63 - v), uint8_t(0)}) pc::out8(pc::vga::kDacData, c);
    if (tc.at_frame(m, f)) hold(m, f.rgb, f.width, f.lines);
  }
  void stop(pc::Machine& m) override {
    if (!tc.at_stop(m)) return;
    const pc::Frame& p = tc.beam_picture();
    hold(m, p.rgb, p.width, p.lines);
  }
  void wait_key(pc::Machine& m) override { m.power_off(); }
  void console_output(std::string_view) override {}

 private:
  void hold(pc::Machine& m, const uint32_t* rgb, uint32_t w, uint32_t h) {
    width = w;
    lines = h;
    // Each hold takes one command; a user that gives none (a failed
    // check) ends the run.
    if (tc.holding() && !m.powered_off()) user(m, rgb);
    if (tc.holding()) m.power_off();
  }
};

void set_mode_13h(bool doubled) {
  pc::Regs r;
  r.ax = 0x13;
  pc::video_bios(r);
  // Maximum Scan Line: one scan line a row without doubling (320x400).
  if (!doubled) pc::out16(pc::vga::kCrtcIndex, 0x4009);
}

// Rows of the picture that differ.
std::vector<uint32_t> changed_rows(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                   uint32_t width) {
  std::vector<uint32_t> rows;
  const size_t n = std::min(a.size(), b.size()) / width;
  for (size_t y = 0; y < n; ++y) {
    if (std::memcmp(&a[y * width], &b[y * width], width * 4) != 0) {
      rows.push_back(static_cast<uint32_t>(y));
    }
  }
  return rows;
}

void run_until_powered_off(pc::Machine& m) {
  try {
    m.idle_until(m.now() + 10 * pc::kPicosPerSecond);
  } catch (const pc::PowerOff&) {
  }
}

TEST(TimeControl, ScanLineStepsMoveTheBeamOneLineAndChangeOnlyThatLine) {
  struct Case {
    const char* what;
    bool doubled;
  };
  const Case cases[] = {{"mode 13h, each row on two scan lines", true},
                        {"320x400, one scan line a row", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::Machine m;
    pc::MachineScope scope(m);
    set_mode_13h(c.doubled);
    const uint32_t total = m.vga.timing().total_lines;
    const uint32_t shown = m.vga.timing().shown_lines;
    ASSERT_EQ(shown, 400u);
    Controlled host;
    m.set_host(&host);
    // From a frame's delivery, single lines through the blanking, the next
    // frame, its retrace and the first 20 lines of the frame after.
    const uint32_t retrace = m.vga.timing().retrace_start;
    const uint32_t steps = (total - retrace) + total + 19;
    uint32_t taken = 0;
    uint32_t line = 0;
    uint32_t changed_steps = 0;
    host.user = [&](pc::Machine& mm, const uint32_t* rgb) {
      std::vector<uint32_t> picture(rgb, rgb + size_t{host.width} * host.lines);
      if (taken == 0) {
        EXPECT_FALSE(host.tc.mid_frame());
        line = mm.vga.beam_line();
        EXPECT_EQ(line, mm.vga.timing().retrace_start) << "held at the frame's delivery";
      } else {
        EXPECT_TRUE(host.tc.mid_frame());
        const uint32_t expected = (line + 1) % total;
        EXPECT_EQ(mm.vga.beam_line(), expected) << "step " << taken;
        // At the line's start, or where the frame's delivery (whose DAC
        // writes take time) left it.
        EXPECT_LT(mm.vga.beam_dot(), 16u) << "step " << taken;
        line = mm.vga.beam_line();
        ASSERT_EQ(host.width, 320u);
        ASSERT_EQ(host.lines, shown);
        const std::vector<uint32_t> rows = changed_rows(host.last_picture, picture, host.width);
        if (line < shown) {
          // The line the beam begins is fetched now, in this frame's colour.
          ASSERT_EQ(rows.size(), 1u) << "beam at line " << line;
          EXPECT_EQ(rows[0], line);
          ++changed_steps;
        } else {
          EXPECT_TRUE(rows.empty()) << "beam at line " << line << " below the picture";
        }
      }
      host.last_picture = std::move(picture);
      if (taken++ < steps) {
        host.tc.step_line(mm);
      } else {
        mm.power_off();
      }
    };
    // Pause: the first hold is at the next frame.
    host.tc.toggle_pause();
    run_until_powered_off(m);
    EXPECT_EQ(taken, steps + 1);
    EXPECT_EQ(changed_steps, shown + 20) << "every shown line once, 20 of the next frame";
    m.set_host(nullptr);
  }
}

TEST(TimeControl, AFrameStepDeliversExactlyOneFrameFromAFrameOrMidFrame) {
  pc::Machine m;
  pc::MachineScope scope(m);
  set_mode_13h(true);
  Controlled host;
  m.set_host(&host);
  // The commands given at each hold, and what each hold must be.
  struct Hold {
    bool mid_frame;
    uint64_t frames;  // delivered so far
  };
  std::vector<Hold> holds;
  const std::vector<host::TimeCommand> commands = {
      host::TimeCommand::StepFrame, host::TimeCommand::StepLine, host::TimeCommand::StepLine,
      host::TimeCommand::StepFrame, host::TimeCommand::StepFrame};
  size_t next = 0;
  host.user = [&](pc::Machine& mm, const uint32_t*) {
    holds.push_back({host.tc.mid_frame(), host.frames});
    if (next < commands.size()) {
      host.tc.apply(commands[next++], mm);
    } else {
      mm.power_off();
    }
  };
  host.tc.apply(host::TimeCommand::Pause, m);
  run_until_powered_off(m);
  ASSERT_EQ(holds.size(), 6u);
  const uint64_t f = holds[0].frames;
  EXPECT_FALSE(holds[0].mid_frame);
  EXPECT_FALSE(holds[1].mid_frame);
  EXPECT_EQ(holds[1].frames, f + 1);
  EXPECT_TRUE(holds[2].mid_frame);
  EXPECT_TRUE(holds[3].mid_frame);
  EXPECT_EQ(holds[3].frames, f + 1) << "the lines after the retrace, before the next frame";
  EXPECT_FALSE(holds[4].mid_frame);
  EXPECT_EQ(holds[4].frames, f + 2) << "from mid-frame: that frame's delivery";
  EXPECT_EQ(holds[5].frames, f + 3);
  m.set_host(nullptr);
}

TEST(TimeControl, SpeedsRunFromAQuarterToEightTimesAndStopThere) {
  pc::Machine m;
  host::TimeControl tc;
  struct Case {
    host::TimeCommand command;
    int times;
    double speed;
    const char* text;
  };
  const Case cases[] = {
      {host::TimeCommand::Slower, 1, 0.5, "x1/2"},  {host::TimeCommand::Slower, 5, 0.25, "x1/4"},
      {host::TimeCommand::Faster, 3, 2, "x2"},      {host::TimeCommand::Faster, 9, 8, "x8"},
      {host::TimeCommand::NormalSpeed, 1, 1, "x1"},
  };
  EXPECT_EQ(tc.speed(), 1.0);
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; ++i) tc.apply(c.command, m);
    EXPECT_EQ(tc.speed(), c.speed) << c.text;
    EXPECT_STREQ(tc.speed_text(), c.text);
  }
  EXPECT_FALSE(tc.paused()) << "speeds leave the machine running";
}

}  // namespace
