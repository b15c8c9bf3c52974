// Page display, scrolling and retrace waits; write mode, fills and copies of
// display memory; the scan-line repeat.
#include "fixture.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

// Fills page k (all four planes) with `colour`.
void fill_page(int k, uint8_t colour) {
  // Four planes enabled means one stored byte sets four neighbouring pixels, so the 16000
  // page_bytes of the standard mode cover 320 x 200. With a plane left off, every fourth column
  // would keep its old colour.
  set_write_planes(15);
  fast_fill(video_seg, page_table[k][0], page_bytes, colour);
}

// Bit 3 of port 3DAh is the vertical retrace and bit 0 says the display is blanked; both have to
// be set. This does a port read of its own, so a test calls it outside a recording.
bool in_retrace(pc::Machine& m) {
  return (m.port_in(0x3DA) & 0x09) == 0x09;
}

TEST_F(GfxTest, ShowPageWritesStartAddressThenWaitsForRetraceStart) {
  const Events events = rig.record([] { show_page(16000); });
  ASSERT_GE(events.size(), 3u);
  // A word written to the index port carries the register number in its low byte and the data in
  // its high byte: 16000 = 3E80h gives 800Dh, then 3E0Ch.
  EXPECT_EQ(events[0], out16(0x3D4, 0x800D)) << "Start Address Low first";
  EXPECT_EQ(events[1], out16(0x3D4, 0x3E0C));
  for (size_t i = 2; i < events.size(); ++i) {
    ASSERT_EQ(events[i].kind, BusEvent::PortIn);
    ASSERT_EQ(events[i].port, 0x3DA);
  }
  // The last poll saw the retrace begin.
  EXPECT_EQ(events.back().value & 0x09, 0x09);
  EXPECT_TRUE(in_retrace(rig.machine));
}

TEST_F(GfxTest, ShowPageShowsThePageFromTheNextFrame) {
  fill_page(0, 1);
  fill_page(1, 2);
  show_page(page_table[1][0]);
  // show_page returns as a retrace begins. One more wait lets a whole frame be scanned from the
  // new start, and that is the frame examined below.
  wait_retrace();
  const pc::Frame* f = rig.machine.last_frame();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->width, 320);
  ASSERT_EQ(f->lines, 400);
  for (int line : {0, 199, 399}) {
    for (int x : {0, 160, 319})
      EXPECT_EQ(frame_dot(*f, x, line), default_rgb(2)) << x << "," << line;
  }
}

// Called during a retrace, the wait lasts until the next one: a full frame.
TEST_F(GfxTest, WaitRetraceReturnsOncePerFrame) {
  // The first wait only lines the clock up with the start of a retrace, so that both measured
  // intervals run from one start to the next.
  wait_retrace();
  const pc::Picos t0 = rig.machine.now();
  wait_retrace();
  const pc::Picos t1 = rig.machine.now();
  wait_retrace();
  const pc::Picos t2 = rig.machine.now();
  // Times are in picoseconds: 1 / 70.086 s is about 14.27 ms, and the 0.5 percent margin allows
  // about 71 microseconds for the grain of the polling.
  const double period = 1.0 / 70.086 * 1e12;
  EXPECT_NEAR(static_cast<double>(t1 - t0), period, period * 0.005);
  EXPECT_NEAR(static_cast<double>(t2 - t1), period, period * 0.005);
}

// The expected start is y x 80 + x / 4 and the panning value is (x mod 4) x 2, or x mod 4 when
// pan_by_one is set. For (5, 10) that is 800 + 1 = 801, with panning 2 or 1.
struct ScrollCase {
  int16_t x, y;
  uint8_t pan_by_one;
  uint16_t start;
  uint8_t panning;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << "view at (" << c.x << ", " << c.y << ")" << (c.pan_by_one != 0 ? " panning by one" : "");
}

class ScrollView : public GfxTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollView, SetsStartAddressThenPanningInTheSameRetrace) {
  const ScrollCase c = GetParam();
  pan_by_one = c.pan_by_one;
  const Events events = rig.record([&] { scroll_view(c.x, c.y); });
  // For start 801 = 0321h these are 210Dh and 030Ch; the shift binds tighter than the OR.
  const uint16_t lo = static_cast<uint16_t>(0x0D | (c.start & 0xFF) << 8);
  const uint16_t hi = static_cast<uint16_t>(0x0C | (c.start & 0xFF00));
  // Index 33h is the panning register 13h with bit 5 set, which keeps the picture on while the
  // attribute controller is addressed. Index and data both go to port 3C0h, one after the other.
  EXPECT_EQ(writes(events), (Events{out16(0x3D4, lo), out16(0x3D4, hi), out8(0x3C0, 0x33),
                                    out8(0x3C0, c.panning)}));
  // The flip-flop reset: one read of 3DAh after the retrace wait, right
  // before the attribute index.
  ASSERT_GE(events.size(), 3u);
  // The last two events are the 3C0h writes, so the third from the end has to be the read that
  // makes the next 3C0h write count as an index.
  const BusEvent& reset = events[events.size() - 3];
  EXPECT_EQ(reset.kind, BusEvent::PortIn);
  EXPECT_EQ(reset.port, 0x3DA);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ScrollView,
    ::testing::Values(ScrollCase{5, 10, 0, 801, 2}, ScrollCase{5, 10, 1, 801, 1},
                      ScrollCase{0, 10, 0, 800, 0}, ScrollCase{1, 10, 0, 800, 2},
                      ScrollCase{2, 10, 0, 800, 4}, ScrollCase{3, 10, 0, 800, 6},
                      ScrollCase{0, 600, 0, 48000, 0},
                      // Rows past the table take its rule: 900 x 80 mod 65536.
                      ScrollCase{0, 900, 0, 6464, 0}, ScrollCase{0, -1, 0, 65456, 0},
                      // x / 4 is a logical shift of the 16-bit x.
                      ScrollCase{-4, 0, 0, 0x3FFF, 0}));

TEST_F(GfxTest, ScrollViewShowsTheViewFromTheNextFrame) {
  // Column 5 of row 10 of the virtual screen is the only pixel of colour 3.
  plot_pixel(row_table[10], 5, 3);
  // The start address can only move by four pixels, to column 4; panning supplies the remaining
  // one, which brings column 5 to the left edge.
  scroll_view(5, 10);
  wait_retrace();
  const pc::Frame* f = rig.machine.last_frame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(frame_dot(*f, 0, 0), default_rgb(3));
  EXPECT_EQ(frame_dot(*f, 0, 1), default_rgb(3)) << "rows shown twice";
  EXPECT_EQ(frame_dot(*f, 1, 0), default_rgb(0));
  EXPECT_EQ(frame_dot(*f, 0, 2), default_rgb(0));
}

TEST_F(GfxTest, SetWriteModeKeepsTheOtherBits) {
  // The write mode is bits 0 and 1 of Graphics register 05h. 7Ah has mode 2 there; mode 1 must
  // give 79h, with the 78h of the other bits kept by reading the register first.
  rig.machine.port_out8(0x3CE, 0x05);
  rig.machine.port_out8(0x3CF, 0x7A);
  const Events events = rig.record([] { set_write_mode(1); });
  EXPECT_EQ(events, (Events{out8(0x3CE, 0x05), port_in(0x3CF, 0x7A), out8(0x3CF, 0x79)}));
  EXPECT_EQ(rig.record([] { set_write_mode(0); }),
            (Events{out8(0x3CE, 0x05), port_in(0x3CF, 0x79), out8(0x3CF, 0x78)}));
}

TEST_F(GfxTest, FastFillStoresWordsAfterAnOddByte) {
  EXPECT_TRUE(rig.record([] { fast_fill(video_seg, 100, 0, 7); }).empty());
  // Only the low byte of the colour counts: 107h stores 07h.
  EXPECT_EQ(rig.record([] { fast_fill(video_seg, 100, 1, 0x107); }), (Events{write8(100, 7)}));
  EXPECT_EQ(rig.record([] { fast_fill(video_seg, 100, 3, 7); }),
            (Events{write8(100, 7), write16(101, 0x0707)}));
  // An even count has no leading byte: 16000 bytes are 8000 words, the last at 16000 + 15998 =
  // 31998.
  const Events page = rig.record([] { fast_fill(video_seg, 16000, 16000, 5); });
  ASSERT_EQ(page.size(), 8000u);
  EXPECT_EQ(page.front(), write16(16000, 0x0505));
  EXPECT_EQ(page.back(), write16(31998, 0x0505));
  for (const BusEvent& e : page) ASSERT_EQ(e.kind, BusEvent::MemWrite16);
}

TEST_F(GfxTest, FastFillWrapsWithinTheSegment) {
  // The offset is 16 bits wide, so after the byte at FFFFh the word lands at 0000h and covers
  // bytes 0 and 1, which are pixels 0 to 7 of row 0.
  EXPECT_EQ(rig.record([] { fast_fill(video_seg, 0xFFFF, 3, 9); }),
            (Events{write8(0xFFFF, 9), write16(0x0000, 0x0909)}));
  EXPECT_EQ(rig.pixel(0, 0), 9);
  EXPECT_EQ(rig.pixel(7, 0), 9);
  EXPECT_EQ(rig.pixel(8, 0), 0);
}

TEST_F(GfxTest, FastFillReadsEachByteFirstWithReadBeforeWrite) {
  // The flag turns the fill into byte steps, each a read followed by a write, because a VGA read
  // loads the latches for one address only. Two bytes therefore give four events and no word.
  read_before_write = 1;
  const Events events = rig.record([] { fast_fill(video_seg, 10, 2, 4); });
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, BusEvent::MemRead8);
  EXPECT_EQ(events[0].addr, pc::FarPtr(0xA000, 10));
  EXPECT_EQ(events[1], write8(10, 4));
  EXPECT_EQ(events[2].kind, BusEvent::MemRead8);
  EXPECT_EQ(events[2].addr, pc::FarPtr(0xA000, 11));
  EXPECT_EQ(events[3], write8(11, 4));
}

TEST_F(GfxTest, FastFillSetsFourPixelsPerByte) {
  // Page 2 covers offsets 32000 to 47999. Its first and last pixels must change while the
  // adjoining ends of pages 1 and 3 stay 0.
  fast_fill(video_seg, page_table[2][0], page_bytes, 0x2A);
  EXPECT_EQ(rig.pixel(2, 0, 0), 0x2A);
  EXPECT_EQ(rig.pixel(2, 319, 199), 0x2A);
  EXPECT_EQ(rig.pixel(1, 319, 199), 0);
  EXPECT_EQ(rig.pixel(3, 0, 0), 0);
}

// In write mode 1 a write stores the latches filled by the latest read. A word move would read
// both bytes before storing either and lose the first one's pixels, hence strict read and write
// pairs.
TEST_F(GfxTest, VideoCopyMovesBytesUpwardNeverWords) {
  EXPECT_TRUE(rig.record([] { video_copy(video_seg, 0, 0, video_seg, 100); }).empty());
  const Events events = rig.record([] { video_copy(video_seg, 0xFFFF, 3, video_seg, 100); });
  ASSERT_EQ(events.size(), 6u);
  const uint16_t src[] = {0xFFFF, 0x0000, 0x0001};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[2 * i].kind, BusEvent::MemRead8);
    EXPECT_EQ(events[2 * i].addr, pc::FarPtr(0xA000, src[i]));
    EXPECT_EQ(events[2 * i + 1].kind, BusEvent::MemWrite8);
    EXPECT_EQ(events[2 * i + 1].addr, pc::FarPtr(0xA000, static_cast<uint16_t>(100 + i)));
  }
}

TEST_F(GfxTest, VideoCopyInWriteModeOneCopiesFourPixelsPerByte) {
  for (int x = 0; x < 320; ++x)
    plot_pixel(page_table[0][7], static_cast<int16_t>(x), static_cast<uint16_t>(x));
  // The copy needs every plane enabled to carry all four latches. The 80 bytes of row_bytes then
  // move 320 pixels; colours were stored as bytes, so x = 300 reads back as 44.
  set_write_planes(15);
  set_write_mode(1);
  video_copy(video_seg, page_table[0][7], row_bytes, video_seg, page_table[1][3]);
  // In mode 1 the processor's data is ignored, so mode 0 has to return before ordinary drawing
  // works again.
  set_write_mode(0);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(rig.pixel(1, x, 3), x & 0xFF) << x;
}

TEST_F(GfxTest, ScanRepeatKeepsBitsFiveAndSix) {
  rig.machine.port_out8(0x3D4, 0x09);
  rig.machine.port_out8(0x3D5, 0x41);
  EXPECT_EQ(
      rig.record([] { set_scan_repeat(0, 31); }),
      (Events{out8(0x3D4, 0x09), port_in(0x3D5, 0x41), out8(0x3D4, 0x09), out8(0x3D5, 0x5F)}));
  // Register 09h is still selected by the call above, so the data port alone sets it up. 7Fh keeps
  // 60h, 23h is cut to its low five bits, 03h, and the first argument turns on bit 7: E3h.
  rig.machine.port_out8(0x3D5, 0x7F);
  EXPECT_EQ(writes(rig.record([] { set_scan_repeat(3, 0x23); })),
            (Events{out8(0x3D4, 0x09), out8(0x3D4, 0x09), out8(0x3D5, 0xE3)}));
}

TEST_F(GfxTest, ScanRepeatStretchesTheRows) {
  hspan(draw_page[0], 0, 319, 1);
  hspan(draw_page[1], 0, 319, 2);
  set_scan_repeat(0, 31);
  // The first wait may end a frame that began under the old setting; the second guarantees a frame
  // scanned wholly with the new one.
  wait_retrace();
  wait_retrace();
  const pc::Frame* f = rig.machine.last_frame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(frame_dot(*f, 10, 0), default_rgb(1));
  EXPECT_EQ(frame_dot(*f, 10, 31), default_rgb(1));
  EXPECT_EQ(frame_dot(*f, 10, 32), default_rgb(2));
  EXPECT_EQ(frame_dot(*f, 10, 63), default_rgb(2));
  EXPECT_EQ(frame_dot(*f, 10, 64), default_rgb(0));
  set_scan_repeat(0, 1);
  wait_retrace();
  wait_retrace();
  f = rig.machine.last_frame();
  EXPECT_EQ(f->row_repeat, 2);
  EXPECT_EQ(frame_dot(*f, 10, 1), default_rgb(1));
  EXPECT_EQ(frame_dot(*f, 10, 2), default_rgb(2));
}

}  // namespace
}  // namespace gfx_test
