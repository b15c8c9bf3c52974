// Blit columns (copy_column) against the loop of single accesses they stand
// for: two machines in the same state, one runs the column, the other the
// loop; the returned source offset, planes, latches, time, trace and every
// delivered picture must agree, on the runs' path and on every path that
// falls back to single accesses.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using pc::vga::GcReg;
using pc::vga::SeqReg;

using Rig = RecordedMachine;

struct Case {
  const char* name = "";
  uint16_t src_seg = 0x3000, src_off = 0x0100;
  pc::ColumnWalk walk{80};
  uint16_t dst_seg = 0xA000, dst_off = 0x0010;
  uint16_t dst_step = 80;
  uint16_t count = 200;
  bool skip_zero = true;
  uint8_t graphics_mode = 0x40;  // GC Graphics Mode (write mode in bits 0-1)
  uint8_t data_rotate = 0x00;    // GC Data Rotate: function and rotation
  uint8_t bit_mask = 0xFF;
  uint8_t set_reset = 0x00, enable_set_reset = 0x00;
  uint8_t map_mask = 0x04;
  uint8_t memory_map = 0;   // GC Miscellaneous bits 2-3
  bool chain4 = false;      // sequencer Memory Mode back to chain-4
  uint32_t start_line = 0;  // beam line of the first access (0 = at once)
  bool armed = false;       // a display change earlier in the frame armed the beam
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Mode 13h unchained, a pattern in every plane and in the buffer (a zero
// in every few bytes), the latches loaded from a pattern word, the case's
// write path; then the beam moved on to `c.start_line` of a later frame.
void prepare(pc::Machine& m, const Case& c) {
  pc::MachineScope scope(m);
  VgaTest::set_unchained();
  VgaTest::fill_planes([](uint32_t o, uint32_t p) { return (o * 40503u) >> (5 + p); }, 3);
  for (uint32_t o = 0; o < 0x10000; ++o) {
    const uint8_t v = (o % 5u) == 2u ? 0 : static_cast<uint8_t>((o * 2654435761u) >> 13);
    m.ram()[((uint32_t{c.src_seg} << 4) + o) & 0xFFFFFu] = v;
  }
  static_cast<void>(pc::peek8(0xA000, 0x1233));
  const auto write_path = [&c] {
    VgaTest::seq(SeqReg::MapMask, c.map_mask);
    VgaTest::gc(GcReg::GraphicsMode, c.graphics_mode);
    VgaTest::gc(GcReg::DataRotate, c.data_rotate);
    VgaTest::gc(GcReg::BitMask, c.bit_mask);
    VgaTest::gc(GcReg::SetReset, c.set_reset);
    VgaTest::gc(GcReg::EnableSetReset, c.enable_set_reset);
  };
  write_path();
  const uint8_t misc = VgaTest::read_gc(GcReg::Miscellaneous);
  VgaTest::gc(GcReg::Miscellaneous, static_cast<uint8_t>((misc & 0xF3) | (c.memory_map << 2)));
  if (c.chain4) VgaTest::seq(SeqReg::MemoryMode, 0x0E);
  for (int f = 0; f < 2; ++f) m.idle_until(m.vga.next_retrace());
  m.idle_until(m.vga.next_frame_start() + m.vga.timing().span(c.start_line));
  if (c.armed) {
    // A memory change outside the shown page arms the beam (a change of the
    // display state would have the next frame drawn anew), under the plain
    // write path; the beam stays armed through the next line start (a line
    // that starts with no change since the last disarms it), so that the
    // column comes after a new generation was taken.
    VgaTest::seq(SeqReg::MapMask, 0x0F);
    VgaTest::gc(GcReg::GraphicsMode, 0x40);
    VgaTest::gc(GcReg::DataRotate, 0x00);
    VgaTest::gc(GcReg::BitMask, 0xFF);
    VgaTest::gc(GcReg::EnableSetReset, 0x00);
    pc::poke8(0xA000, 0xFFF0, static_cast<uint8_t>(~m.vga.plane_byte(0, 0xFFF0)));
    write_path();
    m.idle_until(m.vga.next_line_start());
    EXPECT_TRUE(m.vga.armed());
  }
}

uint16_t run_column(pc::Machine& m, const Case& c) {
  return m.copy_column(pc::FarPtr(c.src_seg, c.src_off), c.walk, pc::FarPtr(c.dst_seg, c.dst_off),
                       c.dst_step, c.count, c.skip_zero);
}

// The blit's own loop, one access at a time.
uint16_t run_loop(pc::Machine& m, const Case& c) {
  pc::FarPtr src(c.src_seg, c.src_off);
  pc::FarPtr dst(c.dst_seg, c.dst_off);
  pc::ColumnWalk walk = c.walk;
  for (uint32_t k = 0; k < c.count; ++k) {
    const uint8_t v = m.read8(src);
    if (v != 0 || !c.skip_zero) m.write8(dst, v);
    if (walk.limit >= 1) {
      walk.acc = static_cast<int16_t>(walk.acc + walk.add);
      while (walk.acc >= walk.limit) {
        src.off = static_cast<uint16_t>(src.off + walk.step);
        walk.acc = static_cast<int16_t>(walk.acc - walk.limit);
      }
    }
    dst += c.dst_step;
  }
  return src.off;
}

const Case kCases[] = {
    {.name = "transparent down the shown page mid-frame", .start_line = 100},
    {.name = "opaque, all planes", .skip_zero = false, .map_mask = 0x0F, .start_line = 37},
    {.name = "from the top of the frame", .count = 2000, .start_line = 0},
    {.name = "hidden page", .dst_off = 0x8000, .count = 600, .start_line = 150},
    {.name = "zoom walk growing", .walk = {80, 3, 7, 0}, .count = 500, .start_line = 60},
    {.name = "zoom walk growing from mid-row",
     .walk = {0xFFB0, 5, 9, 4},
     .count = 300,
     .start_line = 60},
    {.name = "zoom walk shrinking backwards",
     .src_off = 0xF000,
     .walk = {0xFFB0, 9, 4, 2},
     .count = 300,
     .start_line = 200},
    {.name = "walk that never moves", .walk = {80, 5, 0, 0}, .count = 100, .start_line = 10},
    {.name = "walk whose accumulator wraps",
     .walk = {80, 30000, 5000, 0},
     .count = 300,
     .start_line = 10},
    {.name = "walk that falls behind", .walk = {80, -3, 5, 4}, .count = 300, .start_line = 10},
    {.name = "bit mask against the latches", .bit_mask = 0x0F, .start_line = 120},
    {.name = "rotate and XOR", .data_rotate = 0x1B, .start_line = 80},
    {.name = "set/reset and AND",
     .data_rotate = 0x08,
     .set_reset = 0x05,
     .enable_set_reset = 0x06,
     .map_mask = 0x0F,
     .start_line = 80},
    {.name = "write mode 1", .graphics_mode = 0x41, .map_mask = 0x0F, .start_line = 90},
    {.name = "write mode 2 with OR",
     .graphics_mode = 0x42,
     .data_rotate = 0x10,
     .bit_mask = 0x3C,
     .map_mask = 0x0B,
     .start_line = 90},
    {.name = "write mode 3 with rotation",
     .graphics_mode = 0x43,
     .data_rotate = 0x02,
     .bit_mask = 0xF0,
     .set_reset = 0x09,
     .map_mask = 0x0F,
     .start_line = 90},
    {.name = "wraps at FFFFh", .dst_off = 0xFF00, .count = 100, .start_line = 10},
    {.name = "during retrace", .count = 3000, .start_line = 420},
    {.name = "second half of the 128K window", .dst_seg = 0xB000, .start_line = 5},
    {.name = "segment past the 64K window", .dst_seg = 0xA800, .memory_map = 1, .start_line = 5},
    {.name = "into RAM", .dst_seg = 0x5000, .count = 300, .start_line = 5},
    {.name = "from the window", .src_seg = 0xA000, .src_off = 0x4000, .start_line = 50},
    {.name = "from a segment reaching the window",
     .src_seg = 0x9800,
     .src_off = 0x7F00,
     .walk = {1},
     .count = 600,
     .start_line = 50},
    {.name = "chain-4", .chain4 = true, .start_line = 70},
    // The beam armed before the column: one plane's writes go at once.
    {.name = "armed, down the shown page", .start_line = 100, .armed = true},
    {.name = "armed, opaque, cut by line starts",
     .count = 2000,
     .skip_zero = false,
     .start_line = 30,
     .armed = true},
    {.name = "armed, opaque, cut by a line start",
     .count = 700,
     .skip_zero = false,
     .start_line = 30,
     .armed = true},
    {.name = "armed, cut by line starts", .count = 800, .start_line = 30, .armed = true},
    // Leftwards along the last rows while the beam draws them: the line that
    // starts within the column shows the bytes written before its start.
    {.name = "armed, opaque, into the beam",
     .dst_off = 0x3E80,
     .dst_step = 0xFFFF,
     .count = 700,
     .skip_zero = false,
     .start_line = 380,
     .armed = true},
    {.name = "armed, into the beam",
     .dst_off = 0x3E80,
     .dst_step = 0xFFFF,
     .count = 700,
     .start_line = 380,
     .armed = true},
    {.name = "armed, latches under the bit mask",
     .bit_mask = 0x0F,
     .start_line = 120,
     .armed = true},
    {.name = "armed, write mode 2", .graphics_mode = 0x42, .start_line = 90, .armed = true},
    {.name = "armed, two planes", .map_mask = 0x03, .start_line = 90, .armed = true},
    {.name = "armed, no plane", .map_mask = 0x00, .start_line = 90, .armed = true},
    {.name = "armed, hidden page past the line starts",
     .dst_off = 0x8000,
     .count = 3000,
     .start_line = 100,
     .armed = true},
    {.name = "armed, hidden page into the retrace",
     .dst_off = 0x8000,
     .count = 20000,
     .skip_zero = false,
     .start_line = 380,
     .armed = true},
    {.name = "armed, source wraps at FFFFh",
     .src_off = 0xFF00,
     .count = 200,
     .start_line = 10,
     .armed = true},
    {.name = "armed, source walks back past 0000h",
     .src_off = 0x0100,
     .walk = {0xFFB0},
     .count = 200,
     .start_line = 10,
     .armed = true},
    {.name = "armed, zoom walk growing near the segment's end",
     .src_off = 0xC000,
     .walk = {80, 3, 7, 0},
     .count = 300,
     .start_line = 60,
     .armed = true},
    {.name = "armed, zoom walk within one source row",
     .walk = {80, 1, 7, 0},
     .count = 5,
     .skip_zero = false,
     .start_line = 10,
     .armed = true},
    {.name = "armed, zoom walk growing from late in a row",
     .walk = {80, 2, 9, 7},
     .count = 300,
     .start_line = 60,
     .armed = true},
    {.name = "armed, zoom walk growing opaque, rows of one and two",
     .walk = {80, 5, 9, 8},
     .count = 301,
     .skip_zero = false,
     .start_line = 60,
     .armed = true},
    {.name = "armed, zoom walk growing past the segment's end",
     .src_off = 0xF000,
     .walk = {80, 3, 7, 0},
     .count = 300,
     .start_line = 60,
     .armed = true},
    {.name = "armed, zoom walk growing backwards from mid-row",
     .walk = {0xFFB0, 5, 9, 4},
     .count = 300,
     .start_line = 60,
     .armed = true},
    {.name = "armed, zoom walk shrinking backwards",
     .src_off = 0xF000,
     .walk = {0xFFB0, 9, 4, 2},
     .count = 300,
     .start_line = 200,
     .armed = true},
    {.name = "armed, zoom walk shrinking opaque",
     .walk = {80, 9, 4, 0},
     .count = 300,
     .skip_zero = false,
     .start_line = 200,
     .armed = true},
    {.name = "armed, walk whose accumulator wraps",
     .walk = {80, 30000, 5000, 0},
     .count = 300,
     .start_line = 10,
     .armed = true},
    {.name = "armed, up the screen",
     .dst_off = 0x3E80,
     .dst_step = 0xFFB0,
     .count = 150,
     .start_line = 40,
     .armed = true},
    {.name = "armed, screen offset wraps at FFFFh",
     .dst_off = 0xFF00,
     .count = 100,
     .start_line = 10,
     .armed = true},
    {.name = "armed, one byte", .count = 1, .skip_zero = false, .start_line = 10, .armed = true},
    {.name = "armed, two bytes", .count = 2, .skip_zero = false, .start_line = 10, .armed = true},
    {.name = "armed, one screen byte over and over",
     .dst_step = 0,
     .count = 100,
     .start_line = 10,
     .armed = true},
    // Rows the lines still to draw do not show until the beam reaches them:
    // the writes pass the line starts before that line.
    {.name = "armed, opaque, below the beam past line starts",
     .dst_off = 80 * 150 + 8,
     .dst_step = 1,
     .count = 3000,
     .skip_zero = false,
     .start_line = 20,
     .armed = true},
    {.name = "armed, opaque, back into the rows the beam reaches",
     .dst_off = 80 * 98,
     .dst_step = 0xFFFF,
     .count = 3000,
     .skip_zero = false,
     .start_line = 114,
     .armed = true},
};

class ColumnCopy : public ::testing::TestWithParam<Case> {};

TEST_P(ColumnCopy, MatchesTheLoopOfSingleAccesses) {
  const Case& c = GetParam();
  auto a = std::make_unique<Rig>();
  auto b = std::make_unique<Rig>();
  prepare(a->m, c);
  prepare(b->m, c);
  EXPECT_EQ(run_column(a->m, c), run_loop(b->m, c));
  expect_same_run(a->m, a->frames, b->m, b->frames);
  // The pictures that follow show the same tearing and the same result.
  for (int f = 0; f < 2; ++f) {
    a->m.idle_until(a->m.vga.next_retrace());
    b->m.idle_until(b->m.vga.next_retrace());
  }
  expect_same_run(a->m, a->frames, b->m, b->frames);
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnCopy, ::testing::ValuesIn(kCases), CaseName());

// Columns in turn, with new latches or a new Bit Mask between them: each
// column writes by the latches and registers of its own time.
TEST(ColumnCopySequence, FollowsTheLatchesAndRegistersBetweenColumns) {
  const Case c{.count = 100, .bit_mask = 0x0F, .start_line = 30};
  Rig a, b;
  prepare(a.m, c);
  prepare(b.m, c);
  const uint16_t latch_offsets[] = {0x0003, 0x2A06, 0x0003};
  for (int step = 0; step < 3; ++step) {
    for (Rig* r : {&a, &b}) {
      pc::MachineScope scope(r->m);
      static_cast<void>(pc::peek8(0xA000, latch_offsets[step]));
      if (step == 2) VgaTest::gc(GcReg::BitMask, 0xF0);
    }
    Case at = c;
    at.dst_off = static_cast<uint16_t>(c.dst_off + 1 + step);
    EXPECT_EQ(run_column(a.m, at), run_loop(b.m, at));
  }
  expect_same_run(a.m, a.frames, b.m, b.frames);
}

// A blit's columns in turn, the plane moving on as a blit's does, down the
// shown page while the beam draws it: each column's changes must mark what
// the lines drawn after it show, whatever the columns before it marked.
TEST(ColumnCopySequence, ColumnsOfABlitAcrossThePlanes) {
  for (const bool skip_zero : {true, false}) {
    const Case c{.count = 120, .skip_zero = skip_zero, .start_line = 20, .armed = true};
    Rig a, b;
    prepare(a.m, c);
    prepare(b.m, c);
    for (int col = 0; col < 48; ++col) {
      for (Rig* r : {&a, &b}) {
        pc::MachineScope scope(r->m);
        VgaTest::seq(SeqReg::MapMask, static_cast<uint8_t>(1u << (col & 3)));
      }
      Case at = c;
      at.src_off = static_cast<uint16_t>(c.src_off + col);
      at.dst_off = static_cast<uint16_t>(c.dst_off + col / 4);
      EXPECT_EQ(run_column(a.m, at), run_loop(b.m, at));
    }
    expect_same_run(a.m, a.frames, b.m, b.frames);
    for (int f = 0; f < 2; ++f) {
      a.m.idle_until(a.m.vga.next_retrace());
      b.m.idle_until(b.m.vga.next_retrace());
    }
    expect_same_run(a.m, a.frames, b.m, b.frames);
  }
}

// A sprite's clear rows (stretches of 0 bytes at the column's start, within
// it and up to its end, and a column of 0 bytes only) write nothing and take
// no time: the column still stores the rest where the loop does.
TEST(ColumnCopySequence, StretchesOfClearRows) {
  struct Clear {
    uint32_t from, to;  // rows [from, to) of the column made 0
  };
  const Clear kClears[][2] = {{{0, 50}, {150, 200}},
                              {{0, 199}, {0, 0}},
                              {{1, 200}, {0, 0}},
                              {{0, 200}, {0, 0}},
                              {{20, 21}, {60, 140}}};
  for (const bool armed : {true, false}) {
    for (const auto& clears : kClears) {
      const Case c{.count = 200, .start_line = 30, .armed = armed};
      Rig a, b;
      prepare(a.m, c);
      prepare(b.m, c);
      for (Rig* r : {&a, &b}) {
        for (const Clear& k : clears) {
          for (uint32_t row = k.from; row < k.to; ++row) {
            r->m.ram()[(uint32_t{c.src_seg} << 4) + c.src_off + row * 80] = 0;
          }
        }
      }
      EXPECT_EQ(run_column(a.m, c), run_loop(b.m, c));
      expect_same_run(a.m, a.frames, b.m, b.frames);
      for (int f = 0; f < 2; ++f) {
        a.m.idle_until(a.m.vga.next_retrace());
        b.m.idle_until(b.m.vga.next_retrace());
      }
      expect_same_run(a.m, a.frames, b.m, b.frames);
    }
  }
}

// A whole blit (copy_columns) against its loop: each column the loop of
// single accesses, then the plane byte rotated and written to the Map Mask
// (the index selected), the source moved on as the blit says.
struct BlitCase {
  const char* name = "";
  Case column;  // the first column and the machine's state
  int16_t columns = 40;
  uint8_t plane_bits = 0x11;
  bool src_from_end = false;
  uint16_t src_across = 1;
  uint16_t src_step = 0;
  int16_t src_add = 0, src_limit = 1, src_acc = 0;
  bool column_runs = true;
  bool column_bands = true;
  bool split_bands = true;
  bool inline_ports = true;
  bool count_writes = false;  // a trace that counts (and does not keep) accesses
  pc::Picos stop_after = 0;   // the host's stop this long after the blit starts (0: none)
};

void PrintTo(const BlitCase& k, std::ostream* os) {
  *os << k.name;
}

pc::ColumnBlit blit_of(const BlitCase& k) {
  const Case& c = k.column;
  pc::ColumnBlit b;
  b.src = pc::FarPtr(c.src_seg, c.src_off);
  b.walk = c.walk;
  b.dst = pc::FarPtr(c.dst_seg, c.dst_off);
  b.dst_step = c.dst_step;
  b.count = c.count;
  b.skip_zero = c.skip_zero;
  b.columns = k.columns;
  b.plane_bits = k.plane_bits;
  b.mask_port = 0x3C5;
  b.src_from_end = k.src_from_end;
  b.src_across = k.src_across;
  b.src_step = k.src_step;
  b.src_add = k.src_add;
  b.src_limit = k.src_limit;
  b.src_acc = k.src_acc;
  return b;
}

void run_blit_loop(pc::Machine& m, const BlitCase& k) {
  pc::MachineScope scope(m);
  Case at = k.column;
  uint8_t bits = k.plane_bits;
  int16_t acc = k.src_acc;
  for (int16_t col = k.columns; col > 0; --col) {
    const uint16_t end = run_loop(m, at);
    const uint8_t carry = static_cast<uint8_t>(bits >> 7);
    bits = static_cast<uint8_t>((bits << 1) | carry);
    at.dst_off = static_cast<uint16_t>(at.dst_off + carry);
    pc::out8(0x3C5, bits);
    at.src_off = static_cast<uint16_t>((k.src_from_end ? end : at.src_off) + k.src_across);
    acc = static_cast<int16_t>(acc + k.src_add);
    while (acc >= k.src_limit) {
      at.src_off = static_cast<uint16_t>(at.src_off + k.src_step);
      acc = static_cast<int16_t>(acc - k.src_limit);
    }
  }
}

const BlitCase kBlits[] = {
    {.name = "sprite down the shown page, armed",
     .column = {.count = 120, .start_line = 20, .armed = true}},
    {.name = "image right to left from plane 2, unarmed",
     .column = {.src_off = 0x2000, .count = 150, .skip_zero = false, .start_line = 60},
     .columns = 33,
     .plane_bits = 0x44,
     .src_across = 0xFFFF},
    {.name = "sprite from plane 3 into the retrace",
     .column = {.dst_off = 0x3000, .count = 90, .start_line = 395, .armed = true},
     .columns = 61,
     .plane_bits = 0x88},
    {.name = "turned sprite, the source down a row per column",
     .column = {.walk = {1}, .dst_step = 80, .count = 60, .start_line = 100, .armed = true},
     .columns = 50,
     .src_across = 80},
    {.name = "zoom growing",
     .column = {.walk = {80, 3, 7, 0}, .count = 140, .start_line = 30, .armed = true},
     .columns = 70,
     .src_from_end = true,
     .src_across = static_cast<uint16_t>(-240),
     .src_step = 1,
     .src_add = 5,
     .src_limit = 9},
    {.name = "zoom shrinking backwards, opaque",
     .column = {.src_off = 0xE000,
                .walk = {0xFFB0, 9, 4, 0},
                .count = 100,
                .skip_zero = false,
                .start_line = 200,
                .armed = true},
     .columns = 45,
     .plane_bits = 0x22,
     .src_from_end = true,
     .src_across = 720,
     .src_step = 0xFFFF,
     .src_add = 9,
     .src_limit = 4},
    {.name = "zoom walk that falls behind",
     .column = {.walk = {80, -3, 5, 4}, .count = 80, .start_line = 10, .armed = true},
     .columns = 20,
     .src_from_end = true,
     .src_across = 0,
     .src_step = 1,
     .src_add = 1,
     .src_limit = 2},
    {.name = "chain-4", .column = {.count = 50, .chain4 = true, .start_line = 70}, .columns = 12},
    {.name = "shortcut off",
     .column = {.count = 80, .start_line = 40, .armed = true},
     .columns = 16,
     .column_runs = false},
    {.name = "no columns", .column = {.start_line = 40}, .columns = 0},
    // Columns that leave the common case part way through the blit.
    {.name = "screen offset wrapping at FFFFh, armed",
     .column = {.dst_off = 0xFFB0, .dst_step = 1, .count = 60, .start_line = 40, .armed = true},
     .columns = 30,
     .plane_bits = 0x88},
    {.name = "source wrapping at FFFFh, armed",
     .column = {.src_off = 0xFB00, .count = 16, .start_line = 40, .armed = true},
     .columns = 30,
     .src_across = 0x80},
    {.name = "zoom source wrapping past 0000h, armed",
     .column = {.src_off = 0x0400,
                .walk = {0xFFB0, 2, 5, 0},
                .count = 100,
                .start_line = 40,
                .armed = true},
     .columns = 30,
     .src_from_end = true,
     .src_across = 0xFFB0,
     .src_step = 1,
     .src_add = 1,
     .src_limit = 1},
    {.name = "one screen byte over and over, armed",
     .column = {.dst_step = 0, .count = 30, .start_line = 40, .armed = true},
     .columns = 9},
    {.name = "empty columns, armed",
     .column = {.count = 0, .start_line = 40, .armed = true},
     .columns = 9},
    // Short columns: several end before the next line start, and go as
    // bands (row by row) where their sources, planes and write rule allow.
    {.name = "short sprite, armed",
     .column = {.count = 24, .start_line = 100, .armed = true},
     .columns = 45},
    {.name = "short image, opaque, from plane 2, armed",
     .column = {.count = 17, .skip_zero = false, .start_line = 100, .armed = true},
     .columns = 45,
     .plane_bits = 0x44},
    {.name = "short sprite mirrored, armed",
     .column = {.src_off = 0x2000, .count = 24, .start_line = 100, .armed = true},
     .columns = 45,
     .src_across = 0xFFFF},
    {.name = "short sprite turned, armed",
     .column = {.walk = {1}, .count = 20, .start_line = 100, .armed = true},
     .columns = 45,
     .src_across = 80},
    {.name = "short sprite turned back, armed",
     .column = {.src_off = 0x3000, .walk = {0xFFFF}, .count = 27, .start_line = 100, .armed = true},
     .columns = 45,
     .src_across = 0xFFB0},
    {.name = "short sprite, latches under the bit mask, armed",
     .column = {.count = 24, .bit_mask = 0x0F, .start_line = 100, .armed = true},
     .columns = 45},
    {.name = "short sprite, set/reset and XOR, armed",
     .column = {.count = 24,
                .data_rotate = 0x18,
                .set_reset = 0x05,
                .enable_set_reset = 0x03,
                .start_line = 100,
                .armed = true},
     .columns = 45},
    {.name = "short sprite, rotated, armed",
     .column = {.count = 24, .data_rotate = 0x03, .start_line = 100, .armed = true},
     .columns = 45},
    {.name = "short sprite, write mode 2, armed",
     .column = {.count = 24, .graphics_mode = 0x42, .start_line = 100, .armed = true},
     .columns = 45},
    {.name = "short sprite, rows two offsets apart, armed",
     .column = {.dst_step = 2, .count = 24, .start_line = 100, .armed = true},
     .columns = 45},
    {.name = "short sprite up the screen, armed",
     .column =
         {.dst_off = 0x2000, .dst_step = 0xFFB0, .count = 24, .start_line = 100, .armed = true},
     .columns = 45},
    {.name = "short sprite to the planes' last offset, armed",
     .column = {.dst_off = 0xF8C4, .count = 24, .start_line = 100, .armed = true},
     .columns = 45},
    {.name = "short zoom growing, armed",
     .column = {.walk = {80, 3, 7, 0}, .count = 21, .start_line = 100, .armed = true},
     .columns = 60,
     .src_from_end = true,
     .src_across = static_cast<uint16_t>(-80 * 9),
     .src_step = 1,
     .src_add = 5,
     .src_limit = 9},
    {.name = "short zoom shrinking, opaque, armed",
     .column =
         {.walk = {80, 9, 4, 0}, .count = 20, .skip_zero = false, .start_line = 100, .armed = true},
     .columns = 60,
     .src_from_end = true,
     .src_across = static_cast<uint16_t>(-80 * 45),
     .src_step = 1,
     .src_add = 3,
     .src_limit = 2},
    // Below the beam, the columns pass the line starts until the beam
    // reaches their rows.
    {.name = "sprite below the beam, armed",
     .column = {.dst_off = 80 * 150 + 8, .count = 40, .start_line = 20, .armed = true},
     .columns = 60},
    {.name = "sprite the beam reaches, armed",
     .column = {.dst_off = 80 * 40 + 8, .count = 30, .start_line = 76, .armed = true},
     .columns = 80},
    {.name = "zoom the beam reaches, armed",
     .column = {.walk = {80, 3, 7, 0},
                .dst_off = 80 * 40 + 8,
                .count = 30,
                .start_line = 76,
                .armed = true},
     .columns = 80,
     .src_from_end = true,
     .src_across = static_cast<uint16_t>(-80 * 12),
     .src_step = 1,
     .src_add = 5,
     .src_limit = 9},
    // Bands the beam reaches: the rows it fetches meanwhile column by
    // column, the rows above and below row by row.
    {.name = "tall sprite the beam passes, armed",
     .column = {.dst_off = 80 * 20 + 8, .count = 150, .start_line = 90, .armed = true},
     .columns = 64},
    {.name = "tall image the beam passes, opaque, from plane 1, armed",
     .column = {.dst_off = 80 * 20 + 8,
                .count = 150,
                .skip_zero = false,
                .start_line = 90,
                .armed = true},
     .columns = 64,
     .plane_bits = 0x22},
    {.name = "tall sprite up the screen the beam passes, armed",
     .column = {.dst_off = 80 * 170 + 8,
                .dst_step = 0xFFB0,
                .count = 150,
                .start_line = 90,
                .armed = true},
     .columns = 64},
    {.name = "tall sprite turned, the beam passes, armed",
     .column = {.walk = {1}, .dst_off = 80 * 20 + 8, .count = 150, .start_line = 90, .armed = true},
     .columns = 64,
     .src_across = 160},
    {.name = "tall zoom the beam passes, armed",
     .column = {.walk = {80, 2, 5, 0},
                .dst_off = 80 * 20 + 8,
                .count = 150,
                .start_line = 90,
                .armed = true},
     .columns = 64,
     .src_from_end = true,
     .src_across = static_cast<uint16_t>(-80 * 60),
     .src_step = 1,
     .src_add = 3,
     .src_limit = 7},
    {.name = "tall sprite the beam passes from plane 3, rows two offsets apart, armed",
     .column = {.dst_off = 4 * 20 + 8, .dst_step = 2, .count = 150, .start_line = 5, .armed = true},
     .columns = 64,
     .plane_bits = 0x88},
    {.name = "tall sprite the beam passes, split bands off",
     .column = {.dst_off = 80 * 20 + 8, .count = 150, .start_line = 90, .armed = true},
     .columns = 64,
     .split_bands = false},
    {.name = "short sprite, unarmed", .column = {.count = 24, .start_line = 100}, .columns = 45},
    {.name = "short sprite, bands off",
     .column = {.count = 24, .start_line = 100, .armed = true},
     .columns = 45,
     .column_bands = false},
    {.name = "short sprite, inline ports off",
     .column = {.count = 24, .start_line = 100, .armed = true},
     .columns = 45,
     .inline_ports = false},
    {.name = "short sprite, writes counted",
     .column = {.count = 24, .start_line = 100, .armed = true},
     .columns = 45,
     .count_writes = true},
    // The host's stop within a band's reach: the columns before it go at
    // once, the stop comes where the loop reaches it.
    {.name = "short sprite, the host's stop within",
     .column = {.count = 24, .start_line = 100, .armed = true},
     .columns = 45,
     .stop_after = 7'000'000},
};

class ColumnBlitCopy : public ::testing::TestWithParam<BlitCase> {};

// Records the time and the planes at each of the host's stops.
struct StopRecorder : FrameRecorder {
  struct Stop {
    pc::Picos now;
    std::vector<uint32_t> planes;
  };
  std::vector<Stop> stops;
  void stop(pc::Machine& m) override {
    stops.push_back({m.now(), std::vector<uint32_t>(m.vga.planes(), m.vga.planes() + 0x10000)});
  }
};

TEST_P(ColumnBlitCopy, MatchesTheLoopOfColumnsAndMapMaskWrites) {
  const BlitCase& k = GetParam();
  pc::MachineConfig config;
  config.shortcuts.column_runs = k.column_runs;
  config.shortcuts.column_bands = k.column_bands;
  config.shortcuts.split_bands = k.split_bands;
  config.shortcuts.inline_ports = k.inline_ports;
  auto a = std::make_unique<Rig>(config);
  auto b = std::make_unique<Rig>();
  prepare(a->m, k.column);
  prepare(b->m, k.column);
  for (Rig* r : {a.get(), b.get()}) {
    pc::MachineScope scope(r->m);
    pc::out8(0x3C4, 0x02);
    pc::out8(0x3C5, k.plane_bits);
  }
  StopRecorder stops[2];
  pc::Trace traces[2];
  for (int i = 0; i < 2; ++i) {
    pc::Machine& m = i == 0 ? a->m : b->m;
    stops[i].shots = (i == 0 ? a->frames : b->frames).shots;
    m.set_host(&stops[i]);
    if (k.stop_after != 0) m.stop_at(m.now() + k.stop_after);
    if (k.count_writes) {
      traces[i].keep_events = false;
      m.start_trace(&traces[i]);
    }
  }
  {
    pc::MachineScope scope(a->m);
    a->m.copy_columns(blit_of(k));
  }
  run_blit_loop(b->m, k);
  for (Rig* r : {a.get(), b.get()}) {
    r->m.stop_trace();
    r->m.stop_at(pc::kNever);
  }
  a->frames.shots = stops[0].shots;
  b->frames.shots = stops[1].shots;
  a->m.set_host(&a->frames);
  b->m.set_host(&b->frames);
  expect_same_run(a->m, a->frames, b->m, b->frames);
  EXPECT_EQ(traces[0].counts.vram_bytes_written, traces[1].counts.vram_bytes_written);
  if (k.count_writes) {
    EXPECT_GT(traces[1].counts.vram_bytes_written, 500u);
  }
  ASSERT_EQ(stops[0].stops.size(), stops[1].stops.size());
  EXPECT_EQ(stops[1].stops.size(), k.stop_after != 0 ? 1u : 0u);
  for (size_t i = 0; i < stops[0].stops.size(); ++i) {
    EXPECT_EQ(stops[0].stops[i].now, stops[1].stops[i].now);
    EXPECT_TRUE(stops[0].stops[i].planes == stops[1].stops[i].planes) << "stop " << i;
  }
  uint8_t masks[2];
  for (int i = 0; i < 2; ++i) {
    pc::MachineScope scope(i == 0 ? a->m : b->m);
    masks[i] = VgaTest::read_seq(SeqReg::MapMask);
  }
  EXPECT_EQ(masks[0], masks[1]);
  for (int f = 0; f < 2; ++f) {
    a->m.idle_until(a->m.vga.next_retrace());
    b->m.idle_until(b->m.vga.next_retrace());
  }
  expect_same_run(a->m, a->frames, b->m, b->frames);
}

INSTANTIATE_TEST_SUITE_P(Blits, ColumnBlitCopy, ::testing::ValuesIn(kBlits), CaseName());

// A column drawn again in a later frame: unarmed, its writes change nothing
// until one does (a few bytes of the buffer changed in between), which arms
// the beam the single way.
TEST(ColumnCopySequence, TheSameColumnAgainInALaterFrame) {
  for (const bool skip_zero : {true, false}) {
    const Case c{.count = 150, .skip_zero = skip_zero, .start_line = 40};
    Rig a, b;
    prepare(a.m, c);
    prepare(b.m, c);
    EXPECT_EQ(run_column(a.m, c), run_loop(b.m, c));
    for (const uint32_t changed : {0u, 1u}) {
      for (Rig* r : {&a, &b}) {
        r->m.idle_until(r->m.vga.next_frame_start() + r->m.vga.timing().span(60));
        EXPECT_FALSE(r->m.vga.armed());
        // The second time, the column's 100th byte differs.
        if (changed != 0) r->m.ram()[(uint32_t{c.src_seg} << 4) + c.src_off + 99 * 80] ^= 0x5A;
      }
      EXPECT_EQ(run_column(a.m, c), run_loop(b.m, c));
      EXPECT_EQ(a.m.vga.armed(), b.m.vga.armed());
      expect_same_run(a.m, a.frames, b.m, b.frames);
    }
    for (int f = 0; f < 2; ++f) {
      a.m.idle_until(a.m.vga.next_retrace());
      b.m.idle_until(b.m.vga.next_retrace());
    }
    expect_same_run(a.m, a.frames, b.m, b.frames);
  }
}

// A trace that a host begins at a frame delivered during the column records
// the column's writes from there on, as it records the loop's.
TEST(ColumnCopyTrace, BegunAtAFrameRecordsTheWritesAfterIt) {
  struct TracingHost : FrameRecorder {
    pc::Trace trace;
    size_t start_at = 0;  // the frame that starts the trace
    void frame(pc::Machine& m, const pc::Frame& f) override {
      FrameRecorder::frame(m, f);
      if (shots.size() == start_at) m.start_trace(&trace);
    }
  };
  const Case c{.count = 20000, .skip_zero = false, .start_line = 380};
  Rig a, b;
  prepare(a.m, c);
  prepare(b.m, c);
  TracingHost ha, hb;
  ha.shots = a.frames.shots;
  hb.shots = b.frames.shots;
  ha.start_at = hb.start_at = ha.shots.size() + 1;
  a.m.set_host(&ha);
  b.m.set_host(&hb);
  EXPECT_EQ(run_column(a.m, c), run_loop(b.m, c));
  a.m.stop_trace();
  b.m.stop_trace();
  EXPECT_GT(hb.trace.events.size(), 1000u);
  EXPECT_EQ(ha.trace.events, hb.trace.events);
  expect_same_run(a.m, ha, b.m, hb);
  a.m.set_host(&a.frames);
  b.m.set_host(&b.frames);
}

// Under a trace the column shows each access (events kept) or counts its
// writes (counts only) as the loop does; with the shortcut off it is the loop.
TEST(ColumnCopyTrace, RecordsAndCountsTheSingleAccesses) {
  const Case c{.count = 400, .start_line = 100};
  for (const bool keep : {true, false}) {
    Rig a, b;
    prepare(a.m, c);
    prepare(b.m, c);
    pc::Trace ta, tb;
    ta.keep_events = tb.keep_events = keep;
    a.m.start_trace(&ta);
    b.m.start_trace(&tb);
    EXPECT_EQ(run_column(a.m, c), run_loop(b.m, c));
    a.m.stop_trace();
    b.m.stop_trace();
    EXPECT_EQ(ta.events, tb.events);
    EXPECT_EQ(ta.counts.vram_bytes_written, tb.counts.vram_bytes_written);
    EXPECT_GT(tb.counts.vram_bytes_written, 200u);
    expect_same_run(a.m, a.frames, b.m, b.frames);
  }
  pc::MachineConfig off;
  off.shortcuts.column_runs = false;
  Rig a(off), b;
  prepare(a.m, c);
  prepare(b.m, c);
  EXPECT_EQ(run_column(a.m, c), run_loop(b.m, c));
  expect_same_run(a.m, a.frames, b.m, b.frames);
}

}  // namespace
}  // namespace vga_test
