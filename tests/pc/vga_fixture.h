// A machine bound for port-level tests of the adapter, with helpers that
// program it the way a program does: through the ports and the window.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "pc/vga/ports.h"

namespace vga_test {

// Keeps a copy of every delivered frame.
class FrameRecorder : public pc::Host {
 public:
  struct Shot {
    pc::Frame frame;
    std::vector<uint32_t> rgb;
    uint32_t at(uint32_t x, uint32_t line) const { return rgb[size_t{line} * frame.width + x]; }
  };
  std::vector<Shot> shots;
  void frame(pc::Machine&, const pc::Frame& f) override {
    Shot s{f, std::vector<uint32_t>(f.rgb, f.rgb + size_t{f.width} * f.lines)};
    s.frame.rgb = nullptr;
    shots.push_back(std::move(s));
  }
  void wait_key(pc::Machine& m) override { m.power_off(); }
  void console_output(std::string_view) override {}
};

// A machine whose delivered frames are recorded: one of a pair of machines
// whose runs are compared.
struct RecordedMachine {
  pc::Machine m;
  FrameRecorder frames;
  explicit RecordedMachine(const pc::MachineConfig& config = {}) : m(config) {
    m.set_host(&frames);
  }
  ~RecordedMachine() { m.set_host(nullptr); }
};

inline pc::MachineConfig on_bus(pc::BusClass bus, const pc::Shortcuts& shortcuts = {}) {
  pc::MachineConfig c;
  c.bus = bus;
  c.shortcuts = shortcuts;
  return c;
}

// A table case's test name: its `name` with every character but letters and
// digits as '_'.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& i) const {
    std::string n = i.param.name;
    for (char& ch : n) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
  }
};

// Two machines that ran the same accesses agree: time, latches, planes, and
// every delivered picture and its time.
inline void expect_same_run(const pc::Machine& a, const FrameRecorder& fa, const pc::Machine& b,
                            const FrameRecorder& fb) {
  EXPECT_EQ(a.now(), b.now());
  EXPECT_EQ(a.vga.latches(), b.vga.latches());
  EXPECT_EQ(0, std::memcmp(a.vga.planes(), b.vga.planes(), 0x10000 * sizeof(uint32_t)));
  ASSERT_EQ(fa.shots.size(), fb.shots.size());
  for (size_t i = 0; i < fa.shots.size(); ++i) {
    EXPECT_EQ(fa.shots[i].rgb, fb.shots[i].rgb) << "frame " << i;
    EXPECT_EQ(fa.shots[i].frame.time, fb.shots[i].frame.time) << "frame " << i;
  }
}

// The port helpers are public and static so that tests which build
// machines of their own (string_ops_test) program them the same way.
class VgaTest : public ::testing::Test {
 public:
  pc::Machine m;
  pc::MachineScope scope{m};

  const pc::Vga& vga() const { return m.vga; }

  // Runs until `n` more frames have been delivered.
  void run_frames(uint64_t n) {
    const uint64_t target = m.frames_delivered() + n;
    while (m.frames_delivered() < target) m.idle_until(vga().next_retrace());
  }
  // Idles so that the next port access (which costs `port` time) happens at
  // time t.
  void access_at(pc::Picos t) { m.idle_until(t - m.timing_.port_in); }
  // Time of scan line `line`, clock period `dot`, of the next frame.
  pc::Picos next_frame_time(uint32_t line, uint32_t dot = 0) const {
    return vga().next_frame_start() + vga().timing().span(line, dot);
  }

  static void seq(uint8_t index, uint8_t value) {
    pc::out16(pc::vga::kSeqIndex, pair(index, value));
  }
  static void gc(uint8_t index, uint8_t value) { pc::out16(pc::vga::kGcIndex, pair(index, value)); }
  static void crtc(uint8_t index, uint8_t value) {
    pc::out16(pc::vga::kCrtcIndex, pair(index, value));
  }
  static uint8_t read_seq(uint8_t index) { return read_indexed(pc::vga::kSeqIndex, index); }
  static uint8_t read_gc(uint8_t index) { return read_indexed(pc::vga::kGcIndex, index); }
  static uint8_t read_crtc(uint8_t index) { return read_indexed(pc::vga::kCrtcIndex, index); }
  static void attr(uint8_t index, uint8_t value) {
    pc::in8(pc::vga::kInputStatus1);
    pc::out8(pc::vga::kAttrIndexData, index);
    pc::out8(pc::vga::kAttrIndexData, value);
  }
  static void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::out8(pc::vga::kDacWriteIndex, index);
    pc::out8(pc::vga::kDacData, r);
    pc::out8(pc::vga::kDacData, g);
    pc::out8(pc::vga::kDacData, b);
  }

  // Mode 13h through the BIOS, then unchained as the library does it.
  static void set_unchained() {
    set_mode(0x13);
    seq(0x04, 0x06);
    crtc(0x14, 0x00);
    crtc(0x17, 0xE3);
  }
  static void set_mode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    pc::video_bios(r);
  }

  // Stores pattern(offset, plane) into every plane at the offsets 0, step,
  // 2 x step ... below 10000h (write mode 0, unchained), then enables all
  // planes again.
  template <class Pattern>
  static void fill_planes(Pattern pattern, uint32_t step = 1) {
    for (uint8_t p = 0; p < 4; ++p) {
      seq(pc::vga::SeqReg::MapMask, static_cast<uint8_t>(1u << p));
      for (uint32_t o = 0; o < 0x10000; o += step) {
        pc::poke8(0xA000, static_cast<uint16_t>(o), static_cast<uint8_t>(pattern(o, p)));
      }
    }
    seq(pc::vga::SeqReg::MapMask, 0x0F);
  }

  // Stores one byte per plane at A000:off (write mode 0, unchained), then
  // enables all planes again.
  static void fill(uint16_t off, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
    const uint8_t v[4] = {p0, p1, p2, p3};
    for (uint8_t p = 0; p < 4; ++p) {
      seq(0x02, static_cast<uint8_t>(1u << p));
      pc::poke8(0xA000, off, v[p]);
    }
    seq(0x02, 0x0F);
  }
  uint32_t word_at(uint16_t off) const { return vga().planes()[off]; }

  // The CRTC timing writes of a hand-programmed mode: horizontal counts in
  // characters, vertical in lines (bits 8 and 9 into Overflow and Maximum
  // Scan Line), under lifted protection.
  static void set_htiming(uint8_t total, uint8_t display_end, uint8_t blank_start,
                          uint8_t blank_end, uint8_t retrace_start, uint8_t retrace_end) {
    const uint8_t vre = read_crtc(0x11);
    crtc(0x11, vre & 0x7F);
    crtc(0x00, total);
    crtc(0x01, display_end);
    crtc(0x02, blank_start);
    crtc(0x03, static_cast<uint8_t>((read_crtc(0x03) & 0xE0) | (blank_end & 0x1F)));
    crtc(0x04, retrace_start);
    crtc(0x05, static_cast<uint8_t>(((blank_end & 0x20) << 2) | (retrace_end & 0x1F)));
    crtc(0x11, vre | 0x80);
  }
  static void set_vtiming(uint32_t total, uint32_t display_end, uint32_t blank_start,
                          uint32_t blank_end, uint32_t retrace_start, uint32_t retrace_end) {
    const uint8_t vre = read_crtc(0x11);
    crtc(0x11, vre & 0x7F);
    auto b8 = [](uint32_t v, unsigned to) { return static_cast<uint8_t>(((v >> 8) & 1u) << to); };
    auto b9 = [](uint32_t v, unsigned to) { return static_cast<uint8_t>(((v >> 9) & 1u) << to); };
    const uint8_t overflow = static_cast<uint8_t>(
        (read_crtc(0x07) & 0x10) | b8(total, 0) | b9(total, 5) | b8(display_end, 1) |
        b9(display_end, 6) | b8(blank_start, 3) | b8(retrace_start, 2) | b9(retrace_start, 7));
    crtc(0x06, static_cast<uint8_t>(total));
    crtc(0x07, overflow);
    crtc(0x12, static_cast<uint8_t>(display_end));
    crtc(0x15, static_cast<uint8_t>(blank_start));
    crtc(0x09, static_cast<uint8_t>((read_crtc(0x09) & 0xDF) | b9(blank_start, 5)));
    crtc(0x16, static_cast<uint8_t>(blank_end & 0x7F));
    crtc(0x10, static_cast<uint8_t>(retrace_start));
    crtc(0x11, static_cast<uint8_t>((vre & 0x70) | (retrace_end & 0x0F)));
    crtc(0x11, static_cast<uint8_t>(read_crtc(0x11) | 0x80));
  }
  // Misc Output under a sequencer reset.
  static void set_misc(uint8_t value) {
    seq(0x00, 0x01);
    pc::out8(pc::vga::kMiscOutputWrite, value);
    seq(0x00, 0x03);
  }

 private:
  static uint16_t pair(uint8_t index, uint8_t value) {
    return static_cast<uint16_t>(index | (value << 8));
  }
  static uint8_t read_indexed(uint16_t port, uint8_t index) {
    pc::out8(port, index);
    return pc::in8(static_cast<uint16_t>(port + 1));
  }
};

// A VgaTest whose frames go to a recorder.
class RecordingVgaTest : public VgaTest {
 protected:
  void SetUp() override { m.set_host(&recorder); }
  void TearDown() override { m.set_host(nullptr); }
  FrameRecorder recorder;
};

}  // namespace vga_test
