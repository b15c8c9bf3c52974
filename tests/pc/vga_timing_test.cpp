// Beam timing from the registers: frame rates of the standard and
// hand-programmed timings, Input Status 1 along the frame, frame delivery,
// and retrace polling that skips ahead without changing what a program sees.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using VgaTiming = RecordingVgaTest;

struct TimingCase {
  const char* name;
  std::function<void()> program;
  double hz;
  uint16_t width, lines, row_repeat;
};

TEST_F(VgaTiming, FrameRateAndSizeFollowTheRegisters) {
  const TimingCase cases[] = {
      {"mode 13h", [] { VgaTest::set_mode(0x13); }, 70.086, 320, 400, 2},
      {"mode 03h", [] { VgaTest::set_mode(0x03); }, 70.087, 720, 400, 1},
      {"320x240 (480 lines)",
       [] {
         set_unchained();
         set_misc(0xE3);
         set_vtiming(523, 479, 487, 516, 490, 492);
       },
       59.94, 320, 480, 2},
      {"360x200 (28 MHz)",
       [] {
         set_unchained();
         set_misc(0x67);
         set_htiming(105, 89, 90, 108, 94, 106);
       },
       71.69, 360, 400, 2},
      {"360x240",
       [] {
         set_unchained();
         set_misc(0xE7);
         set_htiming(105, 89, 90, 108, 94, 106);
         set_vtiming(523, 479, 487, 516, 490, 492);
       },
       61.30, 360, 480, 2},
      {"320x350",
       [] {
         set_unchained();
         set_misc(0xA3);
         crtc(0x09, 0x40);
         set_vtiming(390, 349, 354, 374, 356, 362);
       },
       80.28, 320, 350, 1},
  };
  for (const TimingCase& c : cases) {
    c.program();
    run_frames(2);
    recorder.shots.clear();
    run_frames(3);
    ASSERT_EQ(recorder.shots.size(), 3u);
    const pc::Frame& a = recorder.shots[1].frame;
    const pc::Frame& b = recorder.shots[2].frame;
    const double measured = 1e12 / static_cast<double>(b.time - a.time);
    EXPECT_NEAR(measured, c.hz, c.hz * 0.005) << c.name;
    EXPECT_EQ(b.period, b.time - a.time) << c.name;
    EXPECT_EQ(b.number, a.number + 1) << c.name;
    EXPECT_EQ(b.width, c.width) << c.name;
    EXPECT_EQ(b.lines, c.lines) << c.name;
    EXPECT_EQ(b.row_repeat, c.row_repeat) << c.name;
    const double rows = b.lines / b.row_repeat;
    EXPECT_NEAR(b.pixel_aspect, 4.0 * rows / (3.0 * b.width), 1e-9) << c.name;
  }
}

TEST_F(VgaTiming, InputStatusFollowsBlankingAndRetraceAlongTheFrame) {
  set_mode(0x13);
  run_frames(1);
  // Mode 13h: 800 clocks a line, blanking from clock 640 to 784; vertical
  // blanking lines 406-440, retrace lines 412-413, 449 lines.
  struct Case {
    uint32_t line, dot;
    uint8_t status;
  };
  const Case cases[] = {
      {0, 0, 0x00},     {0, 639, 0x00},  {0, 640, 0x01},   {0, 783, 0x01},   {0, 784, 0x00},
      {399, 10, 0x00},  {405, 10, 0x00}, {406, 0, 0x01},   {411, 799, 0x01}, {412, 0, 0x09},
      {413, 700, 0x09}, {414, 0, 0x01},  {440, 799, 0x01}, {441, 0, 0x00},   {448, 700, 0x01},
  };
  for (const Case& c : cases) {
    run_frames(1);
    access_at(next_frame_time(c.line, c.dot));
    EXPECT_EQ(pc::in8(0x3DA) & 0x09, c.status) << "line " << c.line << " dot " << c.dot;
    EXPECT_EQ(vga().beam_line(), c.line);
  }
}

// Every retrace start a program sees in Input Status 1 brings a frame, from
// power-on on: also in the first frame, whose retrace a mode set moves on
// (on a fast bus the mode set ends inside that frame).
TEST(VgaFrames, EveryRetraceSeenBringsAFrameFromPowerOn) {
  pc::MachineConfig config;
  config.bus = pc::BusClass::LocalBus;
  pc::Machine machine(config);
  pc::MachineScope scope(machine);
  FrameRecorder recorder;
  machine.set_host(&recorder);
  VgaTest::set_mode(0x13);
  for (int retrace = 0; retrace < 4; ++retrace) {
    const size_t before = recorder.shots.size();
    while ((pc::in8(0x3DA) & 0x08) != 0) {
    }
    while ((pc::in8(0x3DA) & 0x08) == 0) {
    }
    EXPECT_EQ(recorder.shots.size(), before + 1) << "retrace " << retrace;
  }
  machine.set_host(nullptr);
}

TEST_F(VgaTiming, FramesArriveAtRetraceStartWithTheirTime) {
  set_mode(0x13);
  run_frames(1);
  const pc::Picos retrace = vga().next_retrace();
  m.idle_until(retrace - 1);
  const size_t before = recorder.shots.size();
  m.idle_until(retrace);
  ASSERT_EQ(recorder.shots.size(), before + 1);
  EXPECT_EQ(recorder.shots.back().frame.time, retrace);
  EXPECT_EQ(pc::in8(0x3DA) & 0x08, 0x08);
}

// A program's retrace wait: leave the current retrace, then wait for the next.
void wait_retrace(uint32_t& reads) {
  while ((pc::in8(0x3DA) & 0x09) == 0x09) ++reads;
  while ((pc::in8(0x3DA) & 0x09) != 0x09) ++reads;
}

TEST_F(VgaTiming, RetracePollingEndsAtTheFirstReadInsideTheRetrace) {
  set_mode(0x13);
  run_frames(1);
  const pc::Picos step = m.timing_.port_in;
  for (int k = 0; k < 3; ++k) {
    uint32_t reads = 0;
    wait_retrace(reads);
    const pc::Picos retrace = recorder.shots.back().frame.time;
    // The read that saw the retrace happened at m.now(); the one before it,
    // a step earlier, still saw no retrace.
    EXPECT_GE(m.now(), retrace);
    EXPECT_LT(m.now() - step, retrace);
    EXPECT_LT(reads, 5000u) << "polling skips ahead between status changes";
  }
}

TEST_F(VgaTiming, PollingTimeMatchesSteadyReadsOfTheSameLoop) {
  // The skipped reads would each have cost one step: the loop ends at the
  // same virtual time as a loop that really made them, i.e. the retrace wait
  // ends at frame-start-relative times that are whole steps from where it
  // began.
  set_mode(0x13);
  run_frames(1);
  const pc::Picos step = m.timing_.port_in;
  const pc::Picos begin = m.now();
  uint32_t reads = 0;
  wait_retrace(reads);
  EXPECT_EQ((m.now() - begin) % step, 0u);
}

class ThrowingHost : public FrameRecorder {
 public:
  struct Stop {};
  int throw_at = -1;
  void frame(pc::Machine& machine, const pc::Frame& f) override {
    FrameRecorder::frame(machine, f);
    if (static_cast<int>(shots.size()) == throw_at) throw Stop{};
  }
};

TEST_F(VgaTiming, AHostThrowingOutOfAFrameLeavesTheBeamRunning) {
  ThrowingHost host;
  m.set_host(&host);
  set_mode(0x13);
  host.throw_at = static_cast<int>(host.shots.size()) + 2;
  EXPECT_THROW(run_frames(5), ThrowingHost::Stop);
  EXPECT_GT(m.clock.next_event, m.now());
  run_frames(3);
  ASSERT_GE(host.shots.size(), 5u);
  const size_t n = host.shots.size();
  EXPECT_EQ(host.shots[n - 1].frame.number, host.shots[n - 2].frame.number + 1);
  EXPECT_EQ(host.shots[n - 1].frame.time - host.shots[n - 2].frame.time,
            host.shots[n - 1].frame.period);
  m.set_host(&recorder);
}

// Times and dot counts whose products pass 64 bits take the long division;
// both sides of the threshold and values far past it, at both dot clocks
// (expected values worked out with exact integers: ceil(d x 10^12 / hz) and
// floor(t x hz / 10^12)).
TEST(VgaTimingArithmetic, SpansAndDotCountsStayExactPastSixtyFourBitProducts) {
  struct Case {
    uint64_t dot_hz;
    uint64_t dots;   // span(0, dots)
    pc::Picos span;  // its time
    pc::Picos t;     // dots_in(t)
    uint64_t dots_in;
  };
  const Case cases[] = {
      {pc::vga::kDotClock25, 18446744, 732740575969, 732740578896, 18446744},
      {pc::vga::kDotClock25, 18446745, 732740615691, 732740578897, 18446744},
      {pc::vga::kDotClock25, 1ull << 40, 43674741917616684, (1ull << 62) + 7, 116099195513909},
      {pc::vga::kDotClock25, (1ull << 52) + 12345, 12871046231662337343u, UINT64_MAX,
       464396782055637},
      {pc::vga::kDotClock28, 18446744, 651322081774, 651322084376, 18446744},
      {pc::vga::kDotClock28, 18446745, 651322117083, 651322084377, 18446744},
      {pc::vga::kDotClock28, 1ull << 40, 38821821473624745, (1ull << 62) + 7, 130612171413900},
      {pc::vga::kDotClock28, (1ull << 52) + 12345, 11440228166726418793u, UINT64_MAX,
       522448685655601},
  };
  for (const Case& c : cases) {
    pc::vga::Timing timing;
    timing.dot_hz = c.dot_hz;
    EXPECT_EQ(timing.span(0, c.dots), c.span) << c.dot_hz << " Hz, " << c.dots << " dots";
    EXPECT_EQ(timing.dots_in(c.t), c.dots_in) << c.dot_hz << " Hz, " << c.t << " ps";
  }
}

// --- Status changes and port waits ------------------------------------------

// The next position after (line, dot) where `key` of the status differs,
// found dot by dot.
template <class Key>
bool walk_to_change(const pc::vga::Timing& t, uint32_t& line, uint32_t& dot, Key key) {
  const auto was = key(t.status(line, dot));
  const uint32_t end = t.total_lines + 3;
  for (uint32_t l = line, d = dot + 1; l < end; ++l, d = 0) {
    for (; d < t.line_dots; ++d) {
      if (key(t.status(l, d)) != was) {
        line = l;
        dot = d;
        return true;
      }
    }
  }
  return false;
}

pc::vga::Timing small_timing(uint32_t hbs, uint32_t hbe, uint32_t vbs, uint32_t vbe, uint32_t rs,
                             uint32_t re) {
  pc::vga::Timing t;
  t.line_dots = 40;
  t.total_lines = 30;
  t.shown_lines = 20;
  t.hblank_start = hbs;
  t.hblank_end = hbe;
  t.vblank_start = vbs;
  t.vblank_end = vbe;
  t.retrace_start = rs;
  t.retrace_end = re;
  return t;
}

TEST(StatusChanges, TheNextChangeIsTheOneADotByDotWalkFinds) {
  struct Case {
    const char* name;
    pc::vga::Timing timing;
  };
  const Case cases[] = {
      {"mode 13h", pc::vga::Timing{}},
      {"blanking from dot 0", small_timing(0, 8, 22, 28, 24, 26)},
      {"no horizontal blanking", small_timing(40, 40, 22, 28, 24, 26)},
      {"retrace beyond the total", small_timing(30, 36, 22, 30, 30, 30)},
      {"retrace outside blanking", small_timing(30, 36, 25, 28, 21, 23)},
      {"blanking to the total", small_timing(30, 40, 20, 30, 20, 30)},
  };
  struct MatchTest {
    uint8_t mask, value;
  };
  const MatchTest tests[] = {{0x09, 0x09}, {0x09, 0x00}, {0x08, 0x08}, {0x01, 0x01}, {0x01, 0x00}};
  for (const Case& c : cases) {
    const pc::vga::Timing& t = c.timing;
    const uint32_t step_lines = t.total_lines > 100 ? 29 : 1;
    for (uint32_t line = 0; line < t.total_lines + 2; line += step_lines) {
      for (uint32_t dot = 0; dot < t.line_dots; dot += t.line_dots / 8 + 1) {
        uint32_t l1 = line, d1 = dot, l2 = line, d2 = dot;
        const auto any = [](uint8_t s) { return s; };
        const bool found = t.next_change(l1, d1);
        ASSERT_EQ(found, walk_to_change(t, l2, d2, any)) << c.name << " " << line << "/" << dot;
        if (found) {
          EXPECT_EQ(l1, l2) << c.name << " " << line << "/" << dot;
          EXPECT_EQ(d1, d2) << c.name << " " << line << "/" << dot;
        }
        for (const MatchTest& k : tests) {
          const auto match = [k](uint8_t s) { return (s & k.mask) == k.value; };
          l1 = l2 = line;
          d1 = d2 = dot;
          const bool f = t.next_match_change(l1, d1, k.mask, k.value);
          ASSERT_EQ(f, walk_to_change(t, l2, d2, match)) << c.name << " " << line << "/" << dot;
          if (f) {
            EXPECT_EQ(l1, l2) << c.name << " mask " << int{k.mask} << " " << line << "/" << dot;
            EXPECT_EQ(d1, d2) << c.name << " mask " << int{k.mask} << " " << line << "/" << dot;
          }
        }
      }
    }
  }
}

// The fixture's mode set, for tests that make machines of their own.
struct Modes : VgaTest {
  using VgaTest::set_unchained;
};

// A port wait ends where the loop of single reads ends, with the same value,
// the same frames and the same trace, whatever the shortcut.
TEST(PortWaits, EndWhereTheLoopOfSingleReadsEnds) {
  struct Wait {
    const char* name;
    uint16_t port;
    uint8_t mask, value;
    bool until;
  };
  const Wait waits[] = {
      {"retrace start", 0x3DA, 0x09, 0x09, true},
      {"retrace end", 0x3DA, 0x09, 0x09, false},
      {"display enable", 0x3DA, 0x01, 0x00, true},
      {"blanking", 0x3DA, 0x01, 0x01, true},
      {"vertical retrace bit", 0x3DA, 0x08, 0x08, true},
      {"mono port, ends at once", 0x3BA, 0x00, 0x00, true},
      {"another port", 0x3CC, 0xFF, 0x63, true},
  };
  struct Run {
    pc::Picos now;
    uint8_t value;
    uint64_t frames;
    std::vector<pc::BusEvent> trace;
  };
  // Where the wait begins: some microseconds on, or 11 reads before the next
  // retrace start or before a horizontal blanking edge, so that a read falls
  // exactly on the change.
  const auto start_at = [](pc::Machine& m, uint32_t delay) {
    const pc::Picos step = m.timing_.port_in;
    const pc::vga::Timing& t = m.vga.timing();
    if (delay == 1) return m.vga.next_retrace() - 11 * step;
    if (delay == 2) return m.vga.next_frame_start() + t.span(10, t.hblank_start) - 11 * step;
    if (delay == 3) return m.vga.next_frame_start() + t.span(10, t.hblank_end) - 11 * step;
    return m.now() + delay * pc::kPicosPerSecond / 100000;
  };
  const auto run = [&](const Wait& w, bool wait_call, bool shortcut, bool traced, uint32_t delay) {
    pc::MachineConfig config;
    config.shortcuts.status_waits = shortcut;
    pc::Machine m(config);
    pc::MachineScope scope(m);
    Modes::set_unchained();
    m.idle_until(start_at(m, delay));
    pc::Trace trace;
    if (traced) m.start_trace(&trace);
    uint8_t v;
    if (wait_call) {
      v = w.until ? pc::in8_until(w.port, w.mask, w.value) : pc::in8_while(w.port, w.mask, w.value);
    } else {
      do {
        v = pc::in8(w.port);
      } while (((v & w.mask) == w.value) != w.until);
    }
    m.stop_trace();
    return Run{m.now(), v, m.frames_delivered(), trace.events};
  };
  for (const Wait& w : waits) {
    for (const uint32_t delay : {0u, 1u, 2u, 3u, 37u}) {
      const Run loop = run(w, false, true, false, delay);
      for (const bool shortcut : {true, false}) {
        const Run call = run(w, true, shortcut, false, delay);
        EXPECT_EQ(call.now, loop.now) << w.name << " delay " << delay << " shortcut " << shortcut;
        EXPECT_EQ(call.value, loop.value) << w.name << " delay " << delay;
        EXPECT_EQ(call.frames, loop.frames) << w.name << " delay " << delay;
      }
      if (delay == 37) {
        const Run traced_loop = run(w, false, true, true, delay);
        const Run traced_call = run(w, true, true, true, delay);
        EXPECT_EQ(traced_call.trace, traced_loop.trace) << w.name;
        EXPECT_EQ(traced_call.now, loop.now) << w.name;
      }
    }
  }
}

}  // namespace
}  // namespace vga_test
