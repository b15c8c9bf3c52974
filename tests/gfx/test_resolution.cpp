// Tweaked resolutions: the choice of line count and row repeat, the register
// values of the timing groups, the clock and sync polarity, the display
// state afterwards, and heights that cannot be programmed.
#include "fixture.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

uint8_t crtc(pc::Machine& m, uint8_t index) {
  m.port_out8(0x3D4, index);
  return m.port_in(0x3D5);
}
void set_crtc(pc::Machine& m, uint8_t index, uint8_t value) {
  m.port_out8(0x3D4, index);
  m.port_out8(0x3D5, value);
}

// The BIOS mode set is the only code that loads the DAC mask register.
bool bios_mode_set_ran(const Events& events) {
  for (const BusEvent& e : events) {
    if (e.kind == BusEvent::PortOut8 && e.port == 0x3C6) return true;
  }
  return false;
}

struct ResolutionCase {
  int16_t w, h;
  int lines, repeat;
  int16_t width, height;
  bool mode_set;
  uint8_t misc;  // Miscellaneous Output after the call, from mode 13h's 63h
};

void PrintTo(const ResolutionCase& c, std::ostream* os) {
  *os << c.w << "x" << c.h;
}

class Resolution : public GfxTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(Resolution, ProgramsTheModeAndTheState) {
  const ResolutionCase c = GetParam();
  int16_t w = 0, h = 0;
  const Events events = rig.record([&] { set_resolution(c.w, c.h, &w, &h); });
  EXPECT_EQ(w, c.width);
  EXPECT_EQ(h, c.height);
  EXPECT_EQ(bios_mode_set_ran(events), c.mode_set);
  pc::Machine& m = rig.machine;
  EXPECT_EQ(m.port_in(0x3CC), c.misc);
  EXPECT_EQ(crtc(m, 0x09) & 0x1F, c.repeat - 1);
  const int display_end = crtc(m, 0x12) | (crtc(m, 0x07) & 0x02) << 7 | (crtc(m, 0x07) & 0x40) << 3;
  EXPECT_EQ(display_end + 1, c.lines);
  EXPECT_EQ(crtc(m, 0x01), c.width / 4 - 1) << "Horizontal Display End";
  EXPECT_EQ(crtc(m, 0x11) & 0x80, 0x80) << "protect bit set again";
  // Screen on again, chain-4 off.
  m.port_out8(0x3C4, 0x01);
  EXPECT_EQ(m.port_in(0x3C5) & 0x20, 0);
  m.port_out8(0x3C4, 0x04);
  EXPECT_EQ(m.port_in(0x3C5), 0x06);
  EXPECT_EQ(row_bytes, c.width / 4);
  EXPECT_EQ(page_rows, c.height);
  EXPECT_EQ(clip_x1, 0);
  EXPECT_EQ(clip_y1, 0);
  EXPECT_EQ(clip_x2, c.width - 1);
  EXPECT_EQ(clip_y2, c.height - 1);
  EXPECT_EQ(draw_page, page_table[0]);
}

// The resolutions demonstration's nine sizes, then two edge heights.
INSTANTIATE_TEST_SUITE_P(Sizes, Resolution,
                         ::testing::Values(ResolutionCase{320, 200, 400, 2, 320, 200, true, 0x63},
                                           ResolutionCase{320, 350, 350, 1, 320, 350, true, 0xA3},
                                           ResolutionCase{320, 400, 400, 1, 320, 400, true, 0x63},
                                           ResolutionCase{320, 480, 480, 1, 320, 480, true, 0xE3},
                                           ResolutionCase{320, 240, 480, 2, 320, 240, true, 0xE3},
                                           ResolutionCase{320, 175, 350, 2, 320, 175, true, 0xA3},
                                           ResolutionCase{360, 200, 400, 2, 360, 200, true, 0x67},
                                           ResolutionCase{360, 240, 480, 2, 360, 240, false, 0xE7},
                                           ResolutionCase{300, 200, 400, 2, 296, 200, true, 0x63},
                                           // 50 ties 350 and 400: 400 wins, k = 8.
                                           ResolutionCase{320, 50, 400, 8, 320, 50, true, 0x63},
                                           // 80 ties 400 and 480: 480 wins, k = 6.
                                           ResolutionCase{320, 80, 480, 6, 320, 80, true, 0xE3},
                                           // 300 fits no count: 350 lines, k = 1, H = 350.
                                           ResolutionCase{320, 300, 350, 1, 320, 350, true, 0xA3}));

TEST_F(GfxTest, WideModeOf480LinesSetsPolarityAndClockWhateverCameBefore) {
  // A 350-line, 25 MHz picture before: polarity 10, clock 00.
  rig.machine.port_out8(0x3C2, 0xA3);
  int16_t w = 0, h = 0;
  set_resolution(360, 240, &w, &h);
  EXPECT_EQ(rig.machine.port_in(0x3CC) & 0xCC, 0xC4);
}

TEST_F(GfxTest, ResolutionKeepsThePictureAndTheWorkPage) {
  plot_pixel(draw_page[3], 9, 77);
  draw_page = page_table[0];
  int16_t w = 0, h = 0;
  set_resolution(320, 240, &w, &h);
  EXPECT_EQ(rig.plane_byte(1, 3 * 80 + 2), 77) << "BIOS mode 93h keeps memory";
}

struct HTimingCase {
  int16_t w;
  uint8_t regs[6];  // 00h-05h
};

void PrintTo(const HTimingCase& c, std::ostream* os) {
  *os << c.w << " wide";
}

class HorizontalTiming : public GfxTest, public ::testing::WithParamInterface<HTimingCase> {};

TEST_P(HorizontalTiming, WritesTheTableValues) {
  const HTimingCase c = GetParam();
  int16_t w = 0, h = 0;
  set_resolution(c.w, 200, &w, &h);
  for (uint8_t i = 0; i < 6; ++i) EXPECT_EQ(crtc(rig.machine, i), c.regs[i]) << "index " << +i;
}

// Old bits of 03h (E0h) and 05h (none survive here) as mode 13h leaves them:
// 03h = 82h, 05h = 80h.
INSTANTIATE_TEST_SUITE_P(Widths, HorizontalTiming,
                         ::testing::Values(HTimingCase{320, {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80}},
                                           HTimingCase{360, {0x69, 0x59, 0x5A, 0x8C, 0x5E, 0x8A}},
                                           HTimingCase{300, {0x59, 0x49, 0x4A, 0x9C, 0x4E, 0x1A}}));

struct VTimingCase {
  int16_t h;
  uint8_t total, display_end, blank_start, blank_end, retrace_start, retrace_end, overflow;
};

void PrintTo(const VTimingCase& c, std::ostream* os) {
  *os << c.h << " lines";
}

class VerticalTiming : public GfxTest, public ::testing::WithParamInterface<VTimingCase> {};

TEST_P(VerticalTiming, WritesTheTableValues) {
  const VTimingCase c = GetParam();
  pc::Machine& m = rig.machine;
  const uint8_t old_overflow = crtc(m, 0x07);
  int16_t w = 0, h = 0;
  set_resolution(320, c.h, &w, &h);
  EXPECT_EQ(crtc(m, 0x06), c.total);
  EXPECT_EQ(crtc(m, 0x12), c.display_end);
  EXPECT_EQ(crtc(m, 0x15), c.blank_start);
  EXPECT_EQ(crtc(m, 0x16), c.blank_end);
  EXPECT_EQ(crtc(m, 0x10), c.retrace_start);
  EXPECT_EQ(crtc(m, 0x11) & 0x0F, c.retrace_end);
  EXPECT_EQ(crtc(m, 0x07), (old_overflow & 0x10) | c.overflow);
  EXPECT_EQ(crtc(m, 0x09) & 0x20, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VerticalTiming,
    ::testing::Values(VTimingCase{350, 0x86, 0x5D, 0x62, 0x76, 0x64, 0xA, 0x0F},
                      VTimingCase{480, 0x0B, 0xDF, 0xE7, 0x04, 0xEA, 0xC, 0x2E}));

// Bits 8 and 9 of each value replace the old ones in Overflow and Maximum
// Scan Line; every other bit there survives.
TEST_F(GfxTest, VTimingPlacesTheHighBits) {
  pc::Machine& m = rig.machine;
  ASSERT_EQ(crtc(m, 0x07), 0x1F);
  ASSERT_EQ(crtc(m, 0x09), 0x41);
  set_vtiming(0x200, 0x0FF, 0x200, 0xFF, 0x100, 0x1F);
  EXPECT_EQ(crtc(m, 0x06), 0x00);
  EXPECT_EQ(crtc(m, 0x12), 0xFF);
  EXPECT_EQ(crtc(m, 0x15), 0x00);
  EXPECT_EQ(crtc(m, 0x16), 0x7F);
  EXPECT_EQ(crtc(m, 0x10), 0x00);
  // Total bit 9 at bit 5; bit 8s of total, display end, blank start clear;
  // retrace start bit 8 at bit 2; line compare bit 8 (bit 4) kept.
  EXPECT_EQ(crtc(m, 0x07), 0x34);
  EXPECT_EQ(crtc(m, 0x09), 0x61) << "blank start bit 9 at bit 5";
  EXPECT_EQ(crtc(m, 0x11), 0x8F);
}

TEST_F(GfxTest, ResolutionFramesRunAtTheirRates) {
  int16_t w = 0, h = 0;
  set_resolution(320, 240, &w, &h);
  wait_retrace();
  const pc::Picos t0 = rig.machine.now();
  wait_retrace();
  const double hz = 1e12 / static_cast<double>(rig.machine.now() - t0);
  EXPECT_NEAR(hz, 59.94, 0.3);
  const pc::Frame* f = rig.machine.last_frame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 320);
  EXPECT_EQ(f->lines, 480);
}

// h = 0 would divide by zero and h > 480 would make the row repeat 0.
TEST_F(GfxTest, HeightOutOfRangeLeavesTheModeAndReportsThePageSize) {
  for (const int16_t bad : {int16_t{0}, int16_t{-5}, int16_t{481}, int16_t{32767}}) {
    int16_t w = -1, h = -1;
    const Events events = rig.record([&] { set_resolution(360, bad, &w, &h); });
    EXPECT_TRUE(events.empty()) << bad;
    EXPECT_EQ(w, 320) << bad;
    EXPECT_EQ(h, 200) << bad;
    EXPECT_EQ(row_bytes, 80);
  }
  // Null out-pointers are skipped.
  set_resolution(320, 0, nullptr, nullptr);
  set_resolution(320, 240, nullptr, nullptr);
  EXPECT_EQ(page_rows, 240);
  int16_t w = 0, h = 0;
  set_resolution(320, 1, &w, &h);
  EXPECT_EQ(h, 1) << "480 lines, each row 480 times (the field keeps its low 5 bits)";
}

TEST_F(GfxTest, HTimingArgumentsOfZeroOrLessLeaveTheirRegisters) {
  const Events w = writes(rig.record([] { set_htiming(0, -1, 0, 0, -3, 0, -1); }));
  // Only the protect bit is cleared and set again: two read-modify-writes
  // of index 11h.
  ASSERT_EQ(w.size(), 6u);
  for (const BusEvent& e : w) {
    if (e.port == 0x3D4) {
      EXPECT_EQ(e, out8(0x3D4, 0x11));
    }
  }
  // A skew of 0 is written (05h is write-protected until 11h bit 7 clears).
  set_crtc(rig.machine, 0x11, crtc(rig.machine, 0x11) & 0x7F);
  set_crtc(rig.machine, 0x05, 0xFF);
  set_htiming(0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(crtc(rig.machine, 0x05), 0x9F);
}

TEST_F(GfxTest, HTimingDoesEachChangeAsItsOwnReadModifyWrite) {
  const Events events = rig.record([] { set_htiming(0, 0, 0, 0x3F, 0, 0, -1); });
  // 11h read/write, 03h read/write, 05h read/write, 11h read/write.
  const uint8_t order[] = {0x11, 0x03, 0x05, 0x11};
  const Events idx = only(events, [](const BusEvent& e) { return e.port == 0x3D4; });
  ASSERT_EQ(idx.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(idx[i].value, order[i / 2]) << i;
  EXPECT_EQ(crtc(rig.machine, 0x03) & 0x1F, 0x1F);
  EXPECT_EQ(crtc(rig.machine, 0x05) & 0x80, 0x80);
}

TEST_F(GfxTest, ClockSelectWritesUnderSequencerReset) {
  const Events events = rig.record([] { set_clock_select(-1, -1); });
  EXPECT_EQ(events, (Events{port_in(0x3CC, 0x63), out8(0x3C4, 0x00), out8(0x3C5, 0x01),
                            out8(0x3C2, 0x63), out8(0x3C4, 0x00), out8(0x3C5, 0x03)}));
  set_clock_select(2, 1);
  EXPECT_EQ(rig.machine.port_in(0x3CC), 0xA7);
}

TEST_F(GfxTest, ScreenOffTogglesOnlyBitFive) {
  pc::Machine& m = rig.machine;
  m.port_out8(0x3C4, 0x01);
  const uint8_t before = m.port_in(0x3C5);
  set_screen_off(3);
  m.port_out8(0x3C4, 0x01);
  EXPECT_EQ(m.port_in(0x3C5), before | 0x20);
  set_screen_off(0);
  m.port_out8(0x3C4, 0x01);
  EXPECT_EQ(m.port_in(0x3C5), before & 0xDF);
}

}  // namespace
}  // namespace gfx_test
