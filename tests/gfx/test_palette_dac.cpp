// Palette transfer with the DAC: reads, the block written right after the
// retrace begins, and the page flip in the same retrace.
#include "fixture.h"
#include "trace_screen.h"

namespace gfx_test {
namespace {

// Values stay below 64, so the six-bit DAC returns them unchanged. Steps of 7 modulo 64 keep
// neighbouring bytes different, so a dropped or swapped component shows up.
std::vector<uint8_t> ramp(int entries, int seed) {
  std::vector<uint8_t> b(3 * entries);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 7 + seed) % 64);
  return b;
}

// Index of the last Input Status 1 read; everything after it must be the
// DAC block alone.
size_t last_status_read(const Events& ev) {
  // The result is also 0 when there is no such read, so a caller that needs one has to check for
  // it.
  size_t last = 0;
  for (size_t i = 0; i < ev.size(); ++i) {
    if (ev[i].kind == pc::BusEvent::PortIn && ev[i].port == 0x3DA) last = i;
  }
  return last;
}

TEST_F(GfxTest, WriteWaitsForTheNextRetraceThenWritesTheBlockAlone) {
  const std::vector<uint8_t> bytes = ramp(256, 3);
  const pc::FarPtr run = wxl_test::make_buffer(bytes);
  // Start inside a retrace: that one must be let pass.
  wait_retrace();
  const uint64_t frames = rig.machine.frames_delivered();
  const Events ev = rig.record([&] { write_palette(0, 256, run); });
  // Exactly one more frame means the wait ended at the very next retrace, neither at once nor a
  // frame late.
  EXPECT_EQ(rig.machine.frames_delivered(), frames + 1);
  const size_t last = last_status_read(ev);
  ASSERT_GT(last, 0u);
  EXPECT_EQ(ev[last].value & 8, 8);  // the wait ended on a retrace
  // Some poll before the last must have seen bit 3 clear, which proves that the retrace already
  // running at the call was left first.
  bool left_retrace = false;
  for (size_t i = 0; i < last; ++i) {
    if (ev[i].port == 0x3DA && (ev[i].value & 8) == 0) left_retrace = true;
  }
  EXPECT_TRUE(left_retrace);
  // The index is written once; the DAC moves to the next entry by itself after three data bytes,
  // so 768 writes follow with nothing between them.
  Events want = {out8(0x3C8, 0)};
  for (const uint8_t v : bytes) want.push_back(out8(0x3C9, v));
  EXPECT_EQ(Events(ev.begin() + static_cast<long>(last) + 1, ev.end()), want);

  // EEh is above 63 and cannot come from the DAC, so a byte that the read skipped would be
  // noticed.
  const pc::FarPtr back = wxl_test::make_buffer(std::vector<uint8_t>(768, 0xEE));
  read_palette(0, 256, back);
  EXPECT_EQ(wxl_test::read_buffer(back, 768), bytes);
}

TEST_F(GfxTest, ReadThenWriteOfAPartialRunLeavesTheColours) {
  const pc::FarPtr all = wxl_test::make_buffer(std::vector<uint8_t>(768, 0));
  read_palette(0, 256, all);
  const std::vector<uint8_t> before = wxl_test::read_buffer(all, 768);
  const pc::FarPtr part = wxl_test::make_buffer(std::vector<uint8_t>(30, 0));
  // Entry 10 starts at byte 3 x 10 = 30 of the full run, and ten entries end before byte 60.
  read_palette(0x10A, 10, part);  // only the low byte: entry 10
  EXPECT_EQ(wxl_test::read_buffer(part, 30),
            std::vector<uint8_t>(before.begin() + 30, before.begin() + 60));
  // Writing back the same ten colours must leave all 768 bytes equal, so the comparison also
  // catches a write that strays into neighbouring entries.
  write_palette(10, 10, part);
  read_palette(0, 256, all);
  EXPECT_EQ(wxl_test::read_buffer(all, 768), before);
}

TEST_F(GfxTest, CountZeroStillWaitsAndWritesOnlyTheIndex) {
  const pc::FarPtr run = wxl_test::make_buffer(ramp(1, 0));
  const Events ev = rig.record([&] { write_palette(5, 0, run); });
  EXPECT_EQ(ev.back(), out8(0x3C8, 5));
  EXPECT_EQ(ev[ev.size() - 2].port, 0x3DA);
  const pc::FarPtr back = wxl_test::make_buffer(std::vector<uint8_t>(3, 0xEE));
  // Reading needs no retrace: with a count of 0 the only traffic is the read index, without a poll
  // or a data read.
  const Events none = rig.record([&] { read_palette(0, 0, back); });
  EXPECT_EQ(none, (Events{out8(0x3C7, 0)}));
}

TEST_F(GfxTest, FlipSetsTheStartThenWritesTheColoursInTheSameRetrace) {
  const std::vector<uint8_t> bytes = ramp(16, 9);
  const pc::FarPtr run = wxl_test::make_buffer(bytes);
  const uint16_t page1 = page_table[1][0];
  const Events ev = rig.record([&] { flip_with_palette(page1, 16, 16, run); });
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[0], out16(0x3D4, static_cast<uint16_t>(0x0D | (page1 & 0xFF) << 8)));
  EXPECT_EQ(ev[1], out16(0x3D4, static_cast<uint16_t>(0x0C | (page1 & 0xFF00))));
  const size_t last = last_status_read(ev);
  EXPECT_EQ(ev[last].value & 9, 9);
  EXPECT_EQ(ev[last + 1], out8(0x3C8, 16));
  // Events 0 to last are the start address and the polls; the index and 48 colour bytes complete
  // the list, so nothing may follow the block.
  EXPECT_EQ(ev.size(), last + 2 + bytes.size());
  EXPECT_EQ(rig.machine.vga.shown_start(), page1);
  const pc::FarPtr back = wxl_test::make_buffer(std::vector<uint8_t>(48, 0));
  read_palette(16, 16, back);
  EXPECT_EQ(wxl_test::read_buffer(back, 48), bytes);
}

}  // namespace
}  // namespace gfx_test
