// The PCX loader on damaged and hostile files: each case with its exact
// outcome (result, sizes written, buffer, pixels drawn, palette) and no byte
// changed outside the image buffer.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "gfx/gfx.h"
#include "pcx_rig.h"

using namespace wxl_test;

namespace {

enum class Buf { Null, Caller, Allocated };

Bytes cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}
Bytes repeat(uint8_t v, size_t n) {
  return Bytes(n, v);
}
Bytes join(Bytes a, const Bytes& b) {
  for (const uint8_t v : b) a.push_back(v);
  return a;
}
const Bytes kEE16 = repeat(0xEE, 16);
const Bytes kPal63 = repeat(63, 768);
const std::vector<Bytes> kNothing = std::vector<Bytes>(2, repeat(kUnwritten, 4));

struct DamagedCase {
  const char* what = "";
  Bytes file{};
  uint16_t flags = 0;
  Buf preset = Buf::Null;  // Null: *buffer starts null; Caller: a 16-byte block of EEh
  // Expected:
  int16_t result = 0;
  int16_t width = kUntouched, height = kUntouched;  // kUntouched when not written
  Buf buffer = Buf::Null;                           // the pointer afterwards
  Bytes stored{};                                   // the buffer's bytes (16 of them)
  std::vector<Bytes> picture = kNothing;            // drawn from (0, 0), rows of 4
  int drawn = 0;                                    // display-memory writes
  std::optional<Bytes> palette{};                   // nullopt: untouched (EEh)
};

PcxHeader with_x(int16_t xmin, int16_t xmax) {
  PcxHeader h = header_of(4, 2, 4);
  h.xmin = xmin;
  h.xmax = xmax;
  return h;
}

std::vector<DamagedCase> cases() {
  const Bytes good = pcx_file(header_of(4, 2, 4), {0xC8, 3});
  PcxHeader bpl0 = header_of(4, 2, 0), bpl_neg = header_of(4, 2, -3);
  PcxHeader high_neg = header_of(4, 2, 4);
  high_neg.ymin = 5;
  high_neg.ymax = 1;
  PcxHeader both_neg = with_x(3, 0);
  both_neg.ymin = 3;
  both_neg.ymax = -1;
  PcxHeader up = header_of(4, 2, -4);
  up.ymin = 1;
  up.ymax = -2;
  // Pixel data of 4 x 2 ending exactly: then the marker and a short palette.
  const Bytes data8 = {0xC8, 3};
  const Bytes short_pal =
      join(join(header_bytes(header_of(4, 2, 4)), data8), join({0x0C}, cut(test_palette(), 100)));
  Bytes pal_then_63 = shifted(cut(test_palette(), 100));
  pal_then_63.resize(768, 63);
  std::vector<Bytes> threes = std::vector<Bytes>(2, repeat(3, 4));
  // 32767 x 32767 declared, two bytes of data: the rest is 255; of it only
  // the clip rectangle (the whole 320 x 200 page) is drawn.
  const PcxHeader huge = header_of(32767, 32767, 32767, 1);
  const PcxHeader huge_plain = header_of(32767, 32767, 32767, 0);
  const std::vector<Bytes> two_then_255 = {{7, 7, 255, 255}, repeat(255, 4)};
  // 256 x 256 = 65536 bytes: more than one block holds.
  const PcxHeader big = header_of(256, 256, 256, 1);
  Bytes big_data;
  // 1040 runs of 63 and one of 16: 65536 pixels of colour 9.
  for (int i = 0; i < 1040; ++i) big_data = join(big_data, {0xC0 | 63, 9});
  big_data = join(big_data, {0xC0 | 16, 9});
  const std::vector<Bytes> nines = std::vector<Bytes>(2, repeat(9, 4));
  return {
      // Degenerate headers are pictures of nothing: the call returns 0, writes
      // the sizes and reads the palette from where decoding stopped. Bytes
      // a file lacks read 255: an empty file is 1 x 1 with bytes per line
      // -1, so no position is decoded, and its one-byte buffer stays empty.
      {.what = "empty file",
       .file = {},
       .flags = 1 | 2 | 8,
       .width = 1,
       .height = 1,
       .buffer = Buf::Allocated,
       .palette = kPal63},
      // The header's sizes survive; the data is missing: 8 positions of
      // 255 as one run of 63 (drawn in the rows below too).
      {.what = "header cut short",
       .file = cut(good, 100),
       .flags = 1 | 2 | 8,
       .width = 4,
       .height = 2,
       .buffer = Buf::Allocated,
       .stored = join(repeat(255, 8), repeat(0, 8)),
       .picture = std::vector<Bytes>(2, repeat(255, 4)),
       .drawn = 63,
       .palette = kPal63},
      // xmax's high byte and ymax are missing: width FF03h - 0 + 1, height 0.
      {.what = "header cut inside xmax",
       .file = cut(good, 9),
       .flags = 1 | 2 | 8,
       .width = -252,
       .height = 0,
       .palette = kPal63},
      // No positions: the data bytes are the marker and the palette's start.
      {.what = "bytes per line 0",
       .file = pcx_file(bpl0, {1, 2}),
       .flags = 1 | 2 | 8,
       .preset = Buf::Caller,
       .width = 4,
       .height = 2,
       .buffer = Buf::Caller,
       .stored = kEE16,
       .palette = shifted(cut(join({2, 0x0C}, test_palette()), 768))},
      {.what = "bytes per line negative",
       .file = pcx_file(bpl_neg, {1, 2}),
       .flags = 1 | 2 | 8,
       .width = 4,
       .height = 2,
       .buffer = Buf::Allocated,
       .palette = shifted(cut(join({2, 0x0C}, test_palette()), 768))},
      // Eight positions decoded, none kept (no column is below the width);
      // a width x height of 0 or below allocates nothing.
      {.what = "xmax below xmin",
       .file = pcx_file(with_x(10, 5), data8),
       .flags = 1 | 2 | 8,
       .width = -4,
       .height = 2,
       .palette = shifted(test_palette())},
      {.what = "width 0",
       .file = pcx_file(with_x(10, 9), data8),
       .flags = 1 | 2 | 8,
       .width = 0,
       .height = 2,
       .palette = shifted(test_palette())},
      {.what = "width 65536 wraps to 0",
       .file = pcx_file(with_x(-32768, 32767), data8),
       .flags = 1 | 2 | 8,
       .width = 0,
       .height = 2,
       .palette = shifted(test_palette())},
      {.what = "height negative",
       .file = pcx_file(high_neg, {1}),
       .flags = 1 | 2 | 8,
       .width = 4,
       .height = -3,
       .palette = shifted(cut(join({0x0C}, test_palette()), 768))},
      // Width and height below 1: their product, 6, is allocated; nothing
      // is decoded into it.
      {.what = "width and height negative",
       .file = pcx_file(both_neg, {}),
       .flags = 1 | 2 | 8,
       .width = -2,
       .height = -3,
       .buffer = Buf::Allocated,
       .palette = shifted(test_palette())},
      // Height -2 and bytes per line -4 give 8 positions; position i lies
      // in row i / -4, so the second row is row -1, above the picture (and
      // off the page).
      {.what = "height and bytes per line negative",
       .file = pcx_file(up, {0xC8, 7}),
       .flags = 1 | 2 | 8,
       .width = 4,
       .height = -2,
       .picture = {repeat(7, 4), repeat(kUnwritten, 4)},
       .drawn = 4,
       .palette = shifted(test_palette())},
      // A run of 11 in a picture of 8 positions: the buffer takes 8, the
      // surplus 3 are drawn in the row below; the palette follows the run.
      {.what = "final run past the end, caller's buffer",
       .file = pcx_file(header_of(4, 2, 4), {0xCB, 3}),
       .flags = 1 | 2 | 8,
       .preset = Buf::Caller,
       .width = 4,
       .height = 2,
       .buffer = Buf::Caller,
       .stored = join(repeat(3, 8), repeat(0xEE, 8)),
       .picture = {repeat(3, 4), repeat(3, 4), {3, 3, 3, kUnwritten}},
       .drawn = 11,
       .palette = shifted(test_palette())},
      {.what = "final run past the end, allocated buffer",
       .file = pcx_file(header_of(4, 2, 4), {0xCB, 3}),
       .flags = 2,
       .width = 4,
       .height = 2,
       .buffer = Buf::Allocated,
       .stored = join(repeat(3, 8), repeat(0, 8))},
      {.what = "ends inside the palette",
       .file = short_pal,
       .flags = 1 | 8,
       .width = 4,
       .height = 2,
       .picture = threes,
       .drawn = 8,
       .palette = pal_then_63},
      {.what = "ends before the palette marker",
       .file = join(header_bytes(header_of(4, 2, 4)), data8),
       .flags = 8,
       .width = 4,
       .height = 2,
       .palette = kPal63},
      {.what = "plain data ends early",
       .file = join(header_bytes(header_of(4, 2, 4, 0)), {1, 2, 3}),
       .flags = 1 | 2 | 8,
       .preset = Buf::Caller,
       .width = 4,
       .height = 2,
       .buffer = Buf::Caller,
       .stored = join(Bytes{1, 2, 3}, join(repeat(255, 5), repeat(0xEE, 8))),
       .picture = {{1, 2, 3, 255}, repeat(255, 4)},
       .drawn = 8,
       .palette = kPal63},
      // The run's colour byte is missing: 2 of 255; then one run of 63 of 255
      // (drawn in the rows below: 66 positions in all).
      {.what = "run-length data ends in a run",
       .file = join(header_bytes(header_of(4, 2, 4)), {7, 0xC2}),
       .flags = 1 | 2 | 8,
       .preset = Buf::Caller,
       .width = 4,
       .height = 2,
       .buffer = Buf::Caller,
       .stored = join(Bytes{7}, join(repeat(255, 7), repeat(0xEE, 8))),
       .picture = {{7, 255, 255, 255}, repeat(255, 4)},
       .drawn = 1 + 2 + 63,
       .palette = kPal63},
      {.what = "enormous picture, tiny file",
       .file = join(header_bytes(huge), {0xC2, 7}),
       .flags = 1 | 2 | 8,
       .width = 32767,
       .height = 32767,
       .picture = two_then_255,
       .drawn = 320 * 200,
       .palette = kPal63},
      {.what = "enormous plain picture, tiny file",
       .file = join(header_bytes(huge_plain), {7, 7}),
       .flags = 1 | 2 | 8,
       .preset = Buf::Caller,
       .width = 32767,
       .height = 32767,
       .buffer = Buf::Caller,
       .stored = kEE16,
       .picture = two_then_255,
       .drawn = 320 * 200,
       .palette = kPal63},
      {.what = "picture beyond one block",
       .file = pcx_file(big, big_data),
       .flags = 1 | 2 | 8,
       .width = 256,
       .height = 256,
       .picture = nines,
       .drawn = 256 * 200,
       .palette = shifted(test_palette())},
      {.what = "picture beyond one block, caller's buffer",
       .file = pcx_file(big, big_data),
       .flags = 2,
       .preset = Buf::Caller,
       .width = 256,
       .height = 256,
       .buffer = Buf::Caller,
       .stored = kEE16},
  };
}

class DamagedPcxTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPcxTest, HasItsExactOutcome) {
  const DamagedCase& c = GetParam();
  PcxRig rig;
  rig.dir().write("d.pcx", c.file);
  // Caller's block: 16 bytes of EEh inside 48, the rest guards.
  const pc::FarPtr block = make_buffer(repeat(0xEE, 48));
  const pc::FarPtr mine = block + 16;
  const PcxOutcome o =
      rig.load("d.pcx", c.flags, 0, 0, c.preset == Buf::Caller ? mine : pc::FarPtr{});
  EXPECT_EQ(o.result, c.result);
  EXPECT_EQ(o.width, c.width);
  EXPECT_EQ(o.height, c.height);
  switch (c.buffer) {
    case Buf::Null: EXPECT_TRUE(o.buffer.is_null()); break;
    case Buf::Caller: EXPECT_EQ(o.buffer, mine); break;
    case Buf::Allocated: EXPECT_FALSE(o.buffer.is_null() || o.buffer == mine); break;
  }
  // Blocks in use: the caller's own, plus the one allocated.
  EXPECT_EQ(o.heap_blocks, c.buffer == Buf::Allocated ? 2u : 1u);
  if (!c.stored.empty()) {
    EXPECT_EQ(read_buffer(o.buffer, 16), c.stored);
  }
  // The guards around the caller's 16 bytes.
  EXPECT_EQ(read_buffer(block, 16), repeat(0xEE, 16));
  EXPECT_EQ(read_buffer(block + 32, 16), repeat(0xEE, 16));
  if (c.buffer != Buf::Caller) {
    EXPECT_EQ(read_buffer(mine, 16), kEE16);
  }
  EXPECT_EQ(drawn(o.screen, 0, 0, 4, static_cast<int>(c.picture.size())), c.picture);
  EXPECT_EQ(o.screen.memory_writes, c.drawn);
  EXPECT_EQ(o.palette, c.palette ? *c.palette : repeat(0xEE, 768));
}

// Named by what it is: "final run past the end, caller's buffer" becomes
// final_run_past_the_end_caller_s_buffer, and prints as its words (not as
// the bytes of the whole case).
std::string case_name(const ::testing::TestParamInfo<DamagedCase>& param) {
  std::string name;
  bool gap = false;
  for (const char* p = param.param.what; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      if (gap && !name.empty()) name += '_';
      name += *p;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPcxTest, ::testing::ValuesIn(cases()), case_name);

TEST(DamagedPcxCall, NoPlaceForThePointerOrPaletteStoresNothing) {
  PcxRig rig;
  rig.dir().write("a.pcx", pcx_file(header_of(4, 2, 4), {0xC8, 3}));
  // Flag 2 without a pointer to fill; flag 8 with a null palette (it would
  // land on the interrupt vectors).
  const Bytes vectors = read_buffer(pc::FarPtr(0, 0), 1024);
  int16_t w = 0, h = 0;
  EXPECT_EQ(load_pcx("a.pcx", 0, 0, &w, &h, nullptr, pc::FarPtr{}, 2 | 8), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(read_buffer(pc::FarPtr(0, 0), 1024), vectors);
  EXPECT_EQ(rig.machine().heap.blocks_in_use(), 0u);
  // Nor do null size pointers stop the call.
  EXPECT_EQ(load_pcx("a.pcx", 0, 0, nullptr, nullptr, nullptr, pc::FarPtr{}, 0), 0);
}

TEST(DamagedPcxCall, ColumnsWrappingRoundSixteenBitsDrawInDecodingOrder) {
  // x + column passes 32767: put_pixel gets the wrapped, negative x. With a
  // clip rectangle that admits it, every pixel is drawn in decoding order.
  PcxRig rig;
  Bytes data(12);
  for (int i = 0; i < 12; ++i) data[i] = static_cast<uint8_t>(i + 1);
  rig.dir().write("w.pcx", pcx_file(header_of(12, 1, 12, 0), data));
  clip_x1 = -32768;
  clip_x2 = 32767;
  pc::Trace trace;
  rig.machine().start_trace(&trace);
  int16_t w, h;
  load_pcx("w.pcx", 32760, 0, &w, &h, nullptr, pc::FarPtr{}, 1);
  rig.machine().stop_trace();
  std::vector<std::pair<uint16_t, uint16_t>> got, want;
  for (const auto& e : trace.events) {
    if (e.kind == pc::BusEvent::MemWrite8) got.emplace_back(e.addr.off, e.value);
  }
  for (int c = 0; c < 12; ++c) {
    const uint16_t sx = static_cast<uint16_t>(32760 + c);
    want.emplace_back(static_cast<uint16_t>(sx >> 2), c + 1);
  }
  EXPECT_EQ(got, want);
}

}  // namespace
