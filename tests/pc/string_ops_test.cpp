// String instructions (store_words, copy_bytes) against the loops of single
// accesses they stand for: two machines in the same state, one runs the
// string instruction, the other the loop; planes, latches, time, trace and
// every delivered picture must agree.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using Rig = RecordedMachine;

enum class Op { Store, Copy };

struct Case {
  const char* name = "";
  Op op = Op::Store;
  uint16_t seg = 0xA000, off = 0;  // destination (default: the window)
  uint16_t src_off = 0;            // copy: source offset in the same segment
  uint16_t count = 0;              // elements
  uint16_t value = 0;              // store: the word
  uint8_t map_mask = 0x0F;         // default: all planes
  uint8_t memory_map = 0;          // GC Miscellaneous bits 2-3
  uint32_t start_line = 0;         // beam line of the first access (0 = at once)
  bool same_bytes = false;         // memory already holds what the run writes up to mid-run
  pc::BusClass bus = pc::kDefaultBus;
  uint8_t crtc_offset = 0;  // CRTC Offset, if not 0 (mode 13h unchained: 28h)
  bool armed = false;       // a store that changes memory comes first (the beam is armed)
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Mode 13h unchained, a pattern in every plane, the DAC a ramp, write mode 1
// for copies; then the beam moved on to `c.start_line` of a later frame.
void prepare(pc::Machine& m, const Case& c) {
  pc::MachineScope scope(m);
  VgaTest::set_unchained();
  // A wider virtual screen is set once the picture of the usual one has
  // been shown.
  if (c.crtc_offset != 0) {
    for (int f = 0; f < 2; ++f) m.idle_until(m.vga.next_retrace());
    VgaTest::crtc(pc::vga::CrtcReg::Offset, c.crtc_offset);
  }
  VgaTest::fill_planes([](uint32_t o, uint32_t p) { return (o * 2654435761u) >> (8 + 3 * p); });
  if (c.same_bytes) {
    // The first half of the run already holds the stored word.
    for (uint32_t i = 0; i < c.count / 2u; ++i) {
      pc::poke16(pc::FarPtr(c.seg, static_cast<uint16_t>(c.off + 2 * i)), c.value);
    }
  }
  for (uint32_t i = 0; i < 256; ++i) {
    VgaTest::set_dac(static_cast<uint8_t>(i), static_cast<uint8_t>(i & 63),
                     static_cast<uint8_t>((i >> 2) & 63), static_cast<uint8_t>(63 - (i & 63)));
  }
  VgaTest::seq(pc::vga::SeqReg::MapMask, c.map_mask);
  const uint8_t misc = VgaTest::read_gc(pc::vga::GcReg::Miscellaneous);
  VgaTest::gc(pc::vga::GcReg::Miscellaneous,
              static_cast<uint8_t>((misc & 0xF3) | (c.memory_map << 2)));
  // Write mode 1, the other bits as mode 13h has them (40h).
  if (c.op == Op::Copy) VgaTest::gc(pc::vga::GcReg::GraphicsMode, 0x41);
  if (c.op == Op::Copy && c.same_bytes) {
    // The first half of the destination already holds the source.
    for (uint32_t i = 0; i < c.count / 2u; ++i) {
      m.write8(pc::FarPtr(c.seg, static_cast<uint16_t>(c.off + i)),
               m.read8(pc::FarPtr(c.seg, static_cast<uint16_t>(c.src_off + i))));
    }
  }
  // Two whole frames, then the start line of the next.
  for (int f = 0; f < 2; ++f) m.idle_until(m.vga.next_retrace());
  m.idle_until(m.vga.next_frame_start() + m.vga.timing().span(c.start_line));
  if (c.armed)
    m.write8(pc::FarPtr(0xA000, 0xFFFF), static_cast<uint8_t>(~m.vga.plane_byte(0, 0xFFFF)));
}

void run_string(pc::Machine& m, const Case& c) {
  if (c.op == Op::Store) {
    m.store_words(pc::FarPtr(c.seg, c.off), c.count, c.value);
  } else {
    m.copy_bytes(pc::FarPtr(c.seg, c.src_off), pc::FarPtr(c.seg, c.off), c.count);
  }
}

void run_loop(pc::Machine& m, const Case& c) {
  pc::FarPtr dst(c.seg, c.off);
  pc::FarPtr src(c.seg, c.src_off);
  for (uint32_t i = 0; i < c.count; ++i) {
    if (c.op == Op::Store) {
      m.write16(dst, c.value);
      dst += 2;
    } else {
      m.write8(dst, m.read8(src));
      src += 1;
      dst += 1;
    }
  }
}

void expect_same(Rig& a, Rig& b) {
  expect_same_run(a.m, a.frames, b.m, b.frames);
}

const Case kCases[] = {
    {.name = "whole page at once", .op = Op::Store, .off = 0x0000, .count = 8000, .value = 0x3737},
    {.name = "shown page mid-frame",
     .op = Op::Store,
     .off = 0x0010,
     .count = 9000,
     .value = 0x1212,
     .start_line = 150},
    {.name = "two colours, some planes",
     .op = Op::Store,
     .off = 0x0101,
     .count = 3000,
     .value = 0x34A5,
     .map_mask = 0x05,
     .start_line = 37},
    {.name = "no-op first half",
     .op = Op::Store,
     .off = 0x0200,
     .count = 6000,
     .value = 0x5A5A,
     .start_line = 90,
     .same_bytes = true},
    {.name = "wraps at FFFFh",
     .op = Op::Store,
     .off = 0xFF00,
     .count = 300,
     .value = 0x0102,
     .start_line = 10},
    {.name = "straddles FFFFh",
     .op = Op::Store,
     .off = 0xFFF1,
     .count = 300,
     .value = 0x0304,
     .start_line = 10},
    {.name = "leaves the 64K window",
     .op = Op::Store,
     .seg = 0xAFFF,
     .off = 0x0000,
     .count = 40,
     .value = 0x7777,
     .memory_map = 1,
     .start_line = 5},
    {.name = "second half of the 128K window",
     .op = Op::Store,
     .seg = 0xB000,
     .off = 0xFF80,
     .count = 200,
     .value = 0x4141,
     .start_line = 5},
    {.name = "below the window",
     .op = Op::Store,
     .seg = 0x9FFF,
     .off = 0x0000,
     .count = 40,
     .value = 0x6666,
     .start_line = 5},
    {.name = "hidden page mid-frame",
     .op = Op::Store,
     .off = 0x4000,
     .count = 16000,
     .value = 0x2929,
     .start_line = 100},
    {.name = "top of frame, over FFFFh",
     .op = Op::Store,
     .off = 0x8000,
     .count = 30000,
     .value = 0x2A2B},
    {.name = "hidden page wraps onto the shown one",
     .op = Op::Store,
     .off = 0xC000,
     .count = 20000,
     .value = 0x3B3B,
     .start_line = 50},
    {.name = "into the shown page from below",
     .op = Op::Store,
     .off = 0x3E00,
     .count = 2000,
     .value = 0x4C4C,
     .start_line = 30},
    // The shown page (mode 13h, 200 rows of 80) ends at 16001 words from the
    // Start Address; the run starts just inside it, over the last row, as
    // the last row's first line is about to start (a slow bus: about 16
    // word stores a line). Its stores are cut at the line starts.
    {.name = "over the end of the shown page",
     .op = Op::Store,
     .off = 15937,
     .count = 200,
     .value = 0x5151,
     .start_line = 397,
     .bus = pc::BusClass::Isa8},
    {.name = "just after the end of the shown page",
     .op = Op::Store,
     .off = 16001,
     .count = 200,
     .value = 0x5252,
     .start_line = 397,
     .bus = pc::BusClass::Isa8},
    // Rows of 160: the shown page now ends at 31921, its last row from 31840.
    {.name = "over the end of a wider page",
     .op = Op::Store,
     .off = 31850,
     .count = 200,
     .value = 0x5353,
     .start_line = 397,
     .bus = pc::BusClass::Isa8,
     .crtc_offset = 0x50},
    // Short runs while the beam is armed: a span's middle.
    {.name = "short run armed",
     .op = Op::Store,
     .off = 0x0400,
     .count = 40,
     .value = 0x1717,
     .start_line = 120,
     .armed = true},
    {.name = "short run armed, two colours, some planes",
     .op = Op::Store,
     .off = 0x0401,
     .count = 41,
     .value = 0x12AB,
     .map_mask = 0x06,
     .start_line = 121,
     .armed = true},
    {.name = "short run armed, no-op first half",
     .op = Op::Store,
     .off = 0x1000,
     .count = 64,
     .value = 0x2E2E,
     .start_line = 60,
     .same_bytes = true,
     .armed = true},
    {.name = "short run armed, across the shown page's end",
     .op = Op::Store,
     .off = 15990,
     .count = 30,
     .value = 0x6161,
     .start_line = 398,
     .armed = true},
    {.name = "during retrace",
     .op = Op::Store,
     .off = 0x0000,
     .count = 4000,
     .value = 0x2323,
     .start_line = 420},
    {.name = "copy a page mid-frame",
     .op = Op::Copy,
     .off = 0x0000,
     .src_off = 0x4000,
     .count = 16000,
     .start_line = 120},
    {.name = "copy overlapping upward",
     .op = Op::Copy,
     .off = 0x0105,
     .src_off = 0x0100,
     .count = 5000,
     .start_line = 60},
    {.name = "copy to the hidden page",
     .op = Op::Copy,
     .off = 0x8000,
     .src_off = 0x0000,
     .count = 16000,
     .start_line = 40},
    {.name = "copy onto itself",
     .op = Op::Copy,
     .off = 0x0400,
     .src_off = 0x0400,
     .count = 5000,
     .start_line = 60},
    {.name = "copy overlapping upward by one",
     .op = Op::Copy,
     .off = 0x0201,
     .src_off = 0x0200,
     .count = 3000,
     .start_line = 60},
    {.name = "copy overlapping downward",
     .op = Op::Copy,
     .off = 0x0100,
     .src_off = 0x0123,
     .count = 5000,
     .start_line = 60},
    {.name = "copy with a no-op first half",
     .op = Op::Copy,
     .off = 0x6000,
     .src_off = 0x1003,
     .count = 9023,  // the first change ends a block of 16 (4511 = 16 x 281 + 15)
     .start_line = 80,
     .same_bytes = true},
    {.name = "copy with a no-op first half, some planes",
     .op = Op::Copy,
     .off = 0x2001,
     .src_off = 0xA000,
     .count = 3333,
     .map_mask = 0x09,
     .start_line = 200,
     .same_bytes = true},
    {.name = "copy with a no-op first half, wraps at FFFFh",
     .op = Op::Copy,
     .off = 0xF000,
     .src_off = 0x4000,
     .count = 6000,
     .start_line = 70,
     .same_bytes = true},
    {.name = "copy some planes",
     .op = Op::Copy,
     .off = 0x2000,
     .src_off = 0x9000,
     .count = 7000,
     .map_mask = 0x06,
     .start_line = 3},
    {.name = "copy wraps at FFFFh",
     .op = Op::Copy,
     .off = 0xFFF0,
     .src_off = 0x8000,
     .count = 400,
     .start_line = 20},
    {.name = "copy leaves the 64K window",
     .op = Op::Copy,
     .seg = 0xAFFF,
     .off = 0x0008,
     .src_off = 0x0000,
     .count = 40,
     .memory_map = 1,
     .start_line = 5},
};

class StringOps : public ::testing::TestWithParam<Case> {};

TEST_P(StringOps, MatchTheLoopOfSingleAccesses) {
  const Case& c = GetParam();
  auto a = std::make_unique<Rig>(on_bus(c.bus));
  auto b = std::make_unique<Rig>(on_bus(c.bus));
  prepare(a->m, c);
  prepare(b->m, c);
  run_string(a->m, c);
  run_loop(b->m, c);
  expect_same(*a, *b);
  // The pictures that follow show the same tearing and the same result.
  for (int f = 0; f < 2; ++f) {
    a->m.idle_until(a->m.vga.next_retrace());
    b->m.idle_until(b->m.vga.next_retrace());
  }
  expect_same(*a, *b);
}

INSTANTIATE_TEST_SUITE_P(Runs, StringOps, ::testing::ValuesIn(kCases), CaseName());

TEST(StringOpsTrace, RecordTheSingleAccesses) {
  for (const Op op : {Op::Store, Op::Copy}) {
    const Case c{.op = op,
                 .off = 0xFFF0,
                 .src_off = 0x1000,
                 .count = 64,
                 .value = 0x0909,
                 .start_line = 100};
    Rig a, b;
    prepare(a.m, c);
    prepare(b.m, c);
    pc::Trace ta, tb;
    a.m.start_trace(&ta);
    b.m.start_trace(&tb);
    run_string(a.m, c);
    run_loop(b.m, c);
    a.m.stop_trace();
    b.m.stop_trace();
    EXPECT_EQ(ta.events, tb.events);
    EXPECT_EQ(ta.events.size(), op == Op::Store ? 64u : 128u);
    expect_same(a, b);
  }
}

}  // namespace
}  // namespace vga_test
