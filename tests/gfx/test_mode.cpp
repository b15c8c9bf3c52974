// Display state and the standard mode: the VGA check, gfx_init's state and
// register traffic, the page geometry and its row table, the default palette.
#include <string>

#include "fixture.h"
#include "pc/machine/program.h"

namespace gfx_test {
namespace {

using pc::BusEvent;

// Collects what the program writes to standard output.
struct ConsoleHost : pc::Host {
  std::string text;
  void frame(pc::Machine&, const pc::Frame&) override {}
  void wait_key(pc::Machine& m) override { m.power_off(); }
  void console_output(std::string_view t) override { text += t; }
};

TEST(GfxInit, OnAnotherAdapterPrintsTheMessageAndExitsWithoutAModeSet) {
  pc::MachineConfig config;
  config.adapter = pc::Adapter::Ega;
  Rig rig(config);
  ConsoleHost host;
  rig.machine.set_host(&host);
  pc::ProgramResult result{};
  const Events events =
      rig.record([&] { result = pc::run_program(rig.machine, [] { gfx_init(); }); });
  EXPECT_EQ(result.end, pc::ProgramEnd::Exited);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(host.text, "This is not VGA Adapter !\n");
  EXPECT_TRUE(events.empty()) << "no register or memory was touched";
  EXPECT_EQ(video_seg, 0);
}

TEST_F(GfxTest, InitSetsTheStandardState) {
  EXPECT_EQ(video_seg, 0xA000);
  EXPECT_EQ(row_bytes, 80);
  EXPECT_EQ(page_rows, 200);
  EXPECT_EQ(page_bytes, 16000);
  EXPECT_EQ(row_table[1], 80);
  EXPECT_EQ(row_table[799], 63920);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(page_table[k][0], k * 16000) << "page " << k;
  EXPECT_EQ(draw_page, page_table[0]);
  EXPECT_EQ(clip_x1, 0);
  EXPECT_EQ(clip_y1, 0);
  EXPECT_EQ(clip_x2, 319);
  EXPECT_EQ(clip_y2, 199);
  EXPECT_EQ(pan_by_one, 0);
  EXPECT_EQ(read_before_write, 0);
}

TEST(GfxInitTraffic, ModeSetThenOffsetThenUnchainThenPalette) {
  Rig rig;
  const Events all = rig.record([] { gfx_init(); });
  // The library's own writes follow the BIOS mode set, which ends with the
  // DAC load and the clearing of display memory.
  const Events w = writes(all);
  size_t i = w.size();
  while (i > 0 && !(w[i - 1] == out8(0x3D4, 0x13))) --i;
  ASSERT_GT(i, 0u) << "CRTC Offset never written";
  --i;
  const Events mine(w.begin() + static_cast<long>(i), w.end());
  ASSERT_EQ(mine.size(), 2u + 3u + 256u * 4u);
  EXPECT_EQ(mine[1], out8(0x3D5, 40));
  EXPECT_EQ(mine[2], out16(0x3C4, 0x0604));
  EXPECT_EQ(mine[3], out16(0x3D4, 0x0014));
  EXPECT_EQ(mine[4], out16(0x3D4, 0xE317));
  EXPECT_EQ(mine[5], out8(0x3C8, 0));
  EXPECT_EQ(mine.back(), out8(0x3C9, 56));
  // No Map Mask and no display memory write of the library's own.
  for (const BusEvent& e : mine) EXPECT_FALSE(is_write(e));
}

TEST_F(GfxTest, CloseEnablesAllPlanesThenSetsTextMode) {
  const Events w = writes(rig.record([] { gfx_close(); }));
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w[0], out16(0x3C4, 0x0F02));
  EXPECT_EQ(rig.machine.ram()[0x449], 0x03) << "BIOS mode 03h";
  EXPECT_EQ(row_bytes, 80) << "display state left as it was";
}

struct GeometryCase {
  int16_t width, height;
  uint8_t offset_register;
  uint16_t row_bytes, page_bytes;
  int16_t result;
};

void PrintTo(const GeometryCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height;
}

class PageGeometry : public GfxTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(PageGeometry, SetsStrideTableAndPages) {
  const GeometryCase c = GetParam();
  int16_t result = 0;
  const Events w = writes(rig.record([&] { result = set_page_geometry(c.width, c.height); }));
  EXPECT_EQ(w, (Events{out8(0x3D4, 0x13), out8(0x3D5, c.offset_register)}));
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(row_bytes, c.row_bytes);
  EXPECT_EQ(page_bytes, c.page_bytes);
  EXPECT_EQ(page_rows, c.height);
  for (int i = 0; i < kRowTableSize; ++i) {
    ASSERT_EQ(row_table[i], static_cast<uint16_t>(i * c.row_bytes)) << "entry " << i;
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(page_table[k].first, k * c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageGeometry,
                         ::testing::Values(GeometryCase{320, 200, 40, 80, 16000, 320},
                                           GeometryCase{640, 400, 80, 160, 64000, 640},
                                           GeometryCase{300, 200, 37, 74, 14800, 296},
                                           GeometryCase{360, 240, 45, 90, 21600, 360},
                                           GeometryCase{320, 480, 40, 80, 38400, 320}));

TEST_F(GfxTest, WideGeometryWrapsRowOffsets) {
  set_page_geometry(640, 400);
  EXPECT_EQ(page_table[1][0], 64000);
  EXPECT_EQ(row_table[410], 64) << "410 x 160 = 65600 wraps";
}

// Rows outside the 800 entries get the table's own rule, i x row_bytes
// modulo 65536, and never reach outside the table.
TEST_F(GfxTest, RowsPastTheTableFollowTheTableRule) {
  set_page_geometry(320, 240);
  EXPECT_EQ(page_table[3].first, 720);
  EXPECT_EQ(page_table[3][79], row_table[799]);
  EXPECT_EQ(page_table[3][80], static_cast<uint16_t>(800 * 80));
  EXPECT_EQ(page_table[3][239], static_cast<uint16_t>(959 * 80));
  EXPECT_EQ(draw_page[-1], static_cast<uint16_t>(-80));
  EXPECT_EQ(draw_page[-32768], static_cast<uint16_t>(-32768 * 80));
  set_page_geometry(320, 480);
  EXPECT_EQ(page_table[1][319], row_table[799]);
  EXPECT_EQ(page_table[3][479], static_cast<uint16_t>(1919 * 80));
}

// A page reference near the limits of its 32-bit entry: the row is
// first + y exactly, never a wrapped sum that lands back in the table.
TEST_F(GfxTest, RowsAtTheIntegerLimitsFollowTheTableRule) {
  set_page_geometry(320, 240);  // row_bytes 80
  row_table[0] = 7;             // a wrapped sum of 0 would read this
  row_table[5] = 9;
  struct Case {
    int32_t first, y;
    uint16_t offset;
  };
  const Case cases[] = {
      {INT32_MAX, 1, 0},               // 2^31 x 80 = 0 mod 65536
      {INT32_MAX, INT32_MAX, 65376},   // (2^32 - 2) x 80 = -160
      {INT32_MIN, -1, 65456},          // (-2^31 - 1) x 80 = -80
      {INT32_MIN, INT32_MIN, 0},       // -2^32: not entry 0
      {INT32_MAX, -INT32_MAX + 5, 9},  // back inside: entry 5
      {INT32_MIN, INT32_MAX, 65456},   // -1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowRef{c.first}[c.y], c.offset) << c.first << " + " << c.y;
  }
}

TEST_F(GfxTest, LogicalWidthUsesTheLowByte) {
  const Events w = writes(rig.record([] { set_logical_width(0x1234); }));
  EXPECT_EQ(w, (Events{out8(0x3D4, 0x13), out8(0x3D5, 0x34)}));
  EXPECT_EQ(row_bytes, 0x68);
}

TEST_F(GfxTest, WritePlanesIsOneWordWrite) {
  EXPECT_EQ(rig.record([] { set_write_planes(0x1F5); }), (Events{out16(0x3C4, 0xF502)}));
}

TEST_F(GfxTest, WritePlanesZeroMakesWritesChangeNothing) {
  set_write_planes(15);
  fast_fill(video_seg, 0, 4, 0x21);
  set_write_planes(0);
  fast_fill(video_seg, 0, 4, 0x77);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(rig.pixel(x, 0), 0x21) << x;
}

TEST_F(GfxTest, SetColorWritesIndexThenRedGreenBlue) {
  EXPECT_EQ(rig.record([] { set_color(0x105, 1, 0x102, 3); }),
            (Events{out8(0x3C8, 0x05), out8(0x3C9, 1), out8(0x3C9, 2), out8(0x3C9, 3)}));
}

// Entries of the default palette as the DAC received them, in index order.
TEST_F(GfxTest, DefaultPaletteIsTheColourCube) {
  const Events w = rig.record([] { default_palette(); });
  ASSERT_EQ(w.size(), 256u * 4u);
  for (int i = 0; i < 256; ++i) {
    const size_t at = static_cast<size_t>(i) * 4;
    ASSERT_EQ(w[at], out8(0x3C8, static_cast<uint8_t>(i)));
    const uint8_t r = static_cast<uint8_t>(8 * (i >> 5) + 4);
    const uint8_t g = static_cast<uint8_t>(8 * ((i >> 2) & 7) + 4);
    const uint8_t b = static_cast<uint8_t>(16 * (i & 3) + 8);
    ASSERT_EQ(w[at + 1], out8(0x3C9, r)) << i;
    ASSERT_EQ(w[at + 2], out8(0x3C9, g)) << i;
    ASSERT_EQ(w[at + 3], out8(0x3C9, b)) << i;
  }
  struct Entry {
    int index, r, g, b;
  };
  for (const Entry e :
       {Entry{0, 4, 4, 8}, Entry{3, 4, 4, 56}, Entry{28, 4, 60, 8}, Entry{109, 28, 28, 24},
        Entry{128, 36, 4, 8}, Entry{224, 60, 4, 8}, Entry{255, 60, 60, 56}}) {
    const size_t at = static_cast<size_t>(e.index) * 4;
    EXPECT_EQ(w[at + 1].value, e.r) << e.index;
    EXPECT_EQ(w[at + 2].value, e.g) << e.index;
    EXPECT_EQ(w[at + 3].value, e.b) << e.index;
  }
}

// The DAC holds the palette afterwards (read back through its ports).
TEST_F(GfxTest, DefaultPaletteReadsBackFromTheDac) {
  rig.machine.port_out8(0x3C7, 255);
  EXPECT_EQ(rig.machine.port_in(0x3C9), 60);
  EXPECT_EQ(rig.machine.port_in(0x3C9), 60);
  EXPECT_EQ(rig.machine.port_in(0x3C9), 56);
  rig.machine.port_out8(0x3C7, 0);
  EXPECT_EQ(rig.machine.port_in(0x3C9), 4);
  EXPECT_EQ(rig.machine.port_in(0x3C9), 4);
  EXPECT_EQ(rig.machine.port_in(0x3C9), 8);
}

}  // namespace
}  // namespace gfx_test
