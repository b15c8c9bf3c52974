// The library's loops (pc::store_column, pc::read_column, pc::glyph_column,
// pc::glyph_walk, pc::span_row, pc::plot_pixels) against the program's single accesses they
// stand for: two machines in the same state, one runs the column, the other
// the loop of pc::poke8 / pc::peek8; planes, latches, RAM, time, status
// polls, trace and every delivered picture must agree.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using pc::FarPtr;

// Selects both the library call in run_column and the reference steps in run_loop. A new value
// needs a branch in each of them, and a place in the list that the trace test walks.
enum class Op { Store, Read, Glyph, Span, Plot };

// One struct serves every operation, so which fields matter depends on `op`: Store and Span ignore
// the buffer column, Span also ignores `step`, Plot ignores `value`, and only Glyph uses `repeat`.
struct Case {
  const char* name = "";
  Op op = Op::Store;
  uint16_t seg = 0xA000, off = 0, step = 80;  // the screen column (store: the only one)
  // For a span this is the distance from the left edge to the right one, so a count of 62 stores
  // 63 bytes: two edges and a middle of 61.
  uint16_t count = 0;                         // accesses (glyph: rows)
  uint16_t buf_seg = 0x2000, buf_off = 0x0100, buf_step = 7;  // the buffer column
  uint8_t value = 0x5A;                                       // store, glyph: the byte
  uint8_t bit = 0x10;                 // glyph: the bit tested; plot: the Map Mask of the pixels
  uint16_t repeat = 1;                // glyph: lines per row
  uint8_t left = 0x0E, right = 0x03;  // span: the edges' Map Masks
  uint8_t map_mask = 0x0F;
  uint8_t bit_mask = 0xFF;    // GC Bit Mask (not FFh: not a plain write path)
  bool compare_read = false;  // read mode 1 (not a plain read path)
  uint8_t memory_map = 0;     // GC Miscellaneous bits 2-3
  uint32_t start_line = 0;    // beam line of the first access
  bool armed = false;         // a store that changes memory comes first
  pc::BusClass bus = pc::kDefaultBus;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

using Rig = RecordedMachine;

// Mode 13h unchained, a pattern in every plane and in RAM around the
// buffer, the registers of the case; then the beam moved on to
// `c.start_line` of a later frame.
void prepare(pc::Machine& m, const Case& c) {
  // The pc:: access functions take no machine argument; they act on the one the current scope
  // names, so the scope must be open before any register or memory access below.
  pc::MachineScope scope(m);
  VgaTest::set_unchained();
  // The product is shifted by 8, 11, 14 and 17 bits for planes 0 to 3, which gives the planes
  // different contents, so an access that reaches the wrong plane can show up in the comparison.
  VgaTest::fill_planes([](uint32_t o, uint32_t p) { return (o * 2654435761u) >> (8 + 3 * p); });
  // Fills linear addresses 10000h to 2FFFFh, which hold the default buffer (2000:0100 is 20100h)
  // and the RAM targets at segment 1800h. Nothing here writes from 30000h up: a source at
  // 2FF0:00F0 starts at 2FFF0h and leaves the pattern after 16 bytes, and one in segment 4000h
  // never meets it.
  for (uint32_t i = 0; i < 0x20000; ++i) m.ram()[0x10000 + i] = static_cast<uint8_t>(i * 37 >> 3);
  VgaTest::seq(pc::vga::SeqReg::MapMask, c.map_mask);
  VgaTest::gc(pc::vga::GcReg::BitMask, c.bit_mask);
  // In read mode 0 a CPU read returns the byte of one plane, here plane 2, so a column that read a
  // fixed plane 0 would give different bytes.
  VgaTest::gc(pc::vga::GcReg::ReadMapSelect, 2);
  if (c.compare_read) {
    VgaTest::gc(pc::vga::GcReg::ColorCompare, 0x05);
    // Bit 3 selects read mode 1, where a read returns the result of the colour comparison instead
    // of a plane's byte; bit 6 keeps the 256-colour shift mode.
    VgaTest::gc(pc::vga::GcReg::GraphicsMode, 0x48);
  }
  // Only bits 2-3 are replaced; the others must survive, since they belong to the mode just set. A
  // memory map of 1 narrows the window to A0000h-AFFFFh, so in the case that starts at A800:7E00
  // with step 40h the first 8 stores land in it and the ninth, at B0000h, is past its end.
  const uint8_t misc = VgaTest::read_gc(pc::vga::GcReg::Miscellaneous);
  VgaTest::gc(pc::vga::GcReg::Miscellaneous,
              static_cast<uint8_t>((misc & 0xF3) | (c.memory_map << 2)));
  // Passing two retraces first puts the setup's register and memory writes in frames already over,
  // so both machines start the measured accesses at the same beam line of a settled frame.
  for (int f = 0; f < 2; ++f) m.idle_until(m.vga.next_retrace());
  m.idle_until(m.vga.next_frame_start() + m.vga.timing().span(c.start_line));
  // Storing the complement of what plane 0 holds makes this a real change of memory when the Map
  // Mask enables that plane; storing the same byte again would change nothing and so would not
  // arm.
  if (c.armed) pc::poke8(0xA000, 0xFFFF, static_cast<uint8_t>(~m.vga.plane_byte(0, 0xFFFF)));
  // A run of status polls that the accesses' reads and OUTs must end.
  for (int k = 0; k < 3; ++k) pc::in8(pc::vga::kInputStatus1);
}

// Runs the case through one library call. run_loop must make the same accesses in the same order,
// because the comparison covers time as well as memory.
void run_column(pc::Machine& m, const Case& c) {
  pc::MachineScope scope(m);
  const FarPtr screen(c.seg, c.off);
  const FarPtr buffer(c.buf_seg, c.buf_off);
  switch (c.op) {
    case Op::Store: pc::store_column(screen, c.step, c.count, c.value); break;
    case Op::Read: pc::read_column(screen, c.step, buffer, c.buf_step, c.count); break;
    case Op::Glyph:
      pc::glyph_column(buffer, c.buf_step, c.bit, screen, c.step, c.count, c.repeat, c.value);
      break;
    case Op::Span:
      // The last offset is inclusive and wraps in 16 bits: from FFF0h with a count of 30h the
      // right edge is at 0020h.
      pc::span_row(c.seg, c.off, static_cast<uint16_t>(c.off + c.count), c.left, c.right, c.value);
      break;
    case Op::Plot: {
      // plot_pixels takes a list of offsets for each side rather than a step, so the two columns
      // are spelled out here. The cast wraps each offset within its segment: with a source at
      // FFE0h and a step of 7, entry 4 is FFFCh and entry 5 is 0003h.
      std::vector<uint16_t> src(c.count), dst(c.count);
      for (uint32_t i = 0; i < c.count; ++i) {
        src[i] = static_cast<uint16_t>(c.buf_off + i * c.buf_step);
        dst[i] = static_cast<uint16_t>(c.off + i * c.step);
      }
      pc::plot_pixels(c.buf_seg, src.data(), c.seg, dst.data(), c.count, c.bit);
      break;
    }
  }
}

// pc::span_row's steps: from c.off to c.off + c.count.
void span_loop(const Case& c) {
  // The count must be at least 1. With 0 both edges would be the same byte and `middle` below
  // would wrap to FFFFh, filling nearly the whole segment.
  const uint16_t l = c.off;
  const uint16_t r = static_cast<uint16_t>(c.off + c.count);
  // The index is written once; the three data writes that follow rely on it still selecting the
  // Map Mask.
  pc::out8(pc::vga::kSeqIndex, pc::vga::SeqReg::MapMask);
  pc::out8(pc::vga::kSeqData, c.left);
  pc::poke8(c.seg, l, c.value);
  pc::out8(pc::vga::kSeqData, c.right);
  pc::poke8(c.seg, r, c.value);
  // Both edges are stored before the middle, and the middle needs all four planes. This also
  // leaves the Map Mask at 0Fh after the span, whatever it was before, which expect_same checks
  // through the sequencer registers.
  pc::out8(pc::vga::kSeqData, 0x0F);
  FarPtr at(c.seg, static_cast<uint16_t>(l + 1));
  // The cast keeps the length right when the span wraps: for l = FFF0h and r = 0020h it gives 2Fh,
  // 47 bytes, stored as one byte and 23 words. Adjacent edges give 0 and nothing more is stored.
  const uint16_t middle = static_cast<uint16_t>(r - l - 1);
  // The odd byte goes first and the words after it. Byte and word stores are separate accesses, so
  // moving it to the end would change the order that the trace and the timing record.
  if (middle & 1) {
    pc::poke8(at, c.value);
    at += 1;
  }
  for (uint16_t i = middle / 2; i != 0; --i, at += 2) {
    pc::poke16(at, static_cast<uint16_t>(c.value | c.value << 8));
  }
}

// The reference side: each operation written out as the single reads and writes it stands for.
// What is done here, including reads whose result leads to no store, defines what the library call
// must reproduce.
void run_loop(pc::Machine& m, const Case& c) {
  pc::MachineScope scope(m);
  // A span is two edges and a middle of words, not `count` equal steps, so it runs whole outside
  // the loop; its case in the switch below is never reached.
  if (c.op == Op::Span) {
    span_loop(c);
    return;
  }
  FarPtr screen(c.seg, c.off);
  FarPtr buffer(c.buf_seg, c.buf_off);
  for (uint32_t i = 0; i < c.count; ++i) {
    switch (c.op) {
      case Op::Store:
        pc::poke8(screen, c.value);
        screen += c.step;
        break;
      case Op::Read:
        // Each byte is read and stored before the next is read. When the buffer also lies in the
        // window, every read reloads the latches between two stores, so reading the whole column
        // first would not be the same.
        pc::poke8(buffer, pc::peek8(screen));
        screen += c.step;
        buffer += c.buf_step;
        break;
      case Op::Span: break;
      case Op::Plot: {
        const uint8_t v = pc::peek8(buffer);
        // A zero source byte is transparent: it is still read, and both pointers still move on,
        // but nothing is written for it, not even the Map Mask.
        if (v != 0) pc::plot8(screen, c.bit, v);
        screen += c.step;
        buffer += c.buf_step;
        break;
      }
      case Op::Glyph: {
        // The source byte is read once per row, however many lines the row covers, so a repeat of
        // 3 over 40 rows makes 40 reads and up to 120 stores.
        const bool set = (pc::peek8(buffer) & c.bit) != 0;
        for (uint32_t k = 0; k < c.repeat; ++k) {
          if (set) pc::poke8(screen, c.value);
          // The screen pointer advances for clear bits too; otherwise the rows below a gap in the
          // glyph would move up.
          screen += c.step;
        }
        buffer += c.buf_step;
        break;
      }
    }
  }
}

// Adds to the fixture's comparison the state that a picture might not reveal. It can be called
// more than once on the same pair, as the tests do right after the accesses and again some frames
// later.
void expect_same(Rig& a, Rig& b) {
  expect_same_run(a.m, a.frames, b.m, b.frames);
  EXPECT_EQ(0, std::memcmp(a.m.ram(), b.m.ram(), pc::kRamTop)) << "RAM";
  // The setup ends with a run of status polls, so a column that failed to break the run as single
  // accesses do would leave a different count here.
  EXPECT_EQ(a.m.vga.polls_, b.m.vga.polls_);
  EXPECT_EQ(a.m.vga.sequencer().reg, b.m.vga.sequencer().reg);
  EXPECT_EQ(a.m.vga.sequencer().index, b.m.vga.sequencer().index);
  // The lanes are the Map Mask spread to one byte per plane (01h gives 000000FFh), held beside the
  // register, so they are checked separately from it.
  EXPECT_EQ(a.m.vga.map_lanes_, b.m.vga.map_lanes_);
}

// Fields left out keep the defaults of Case, so an entry names only what sets it apart, but it has
// to give `count`, whose default of 0 makes no accesses. Offsets that wrap are chosen to do so
// midway: from FF00h with step 83 the fourth store is at FFF9h and the fifth at 004Ch.
const Case kCases[] = {
    // Stores: vspan's column.
    {.name = "store down the shown page, armed", .count = 200, .start_line = 100, .armed = true},
    {.name = "store down the shown page, the first change arms", .count = 200, .start_line = 100},
    {.name = "store some planes",
     .off = 3,
     .count = 150,
     .map_mask = 0x04,
     .start_line = 20,
     .armed = true},
    {.name = "store under a Bit Mask",
     .off = 7,
     .count = 120,
     .bit_mask = 0x3C,
     .start_line = 50,
     .armed = true},
    {.name = "store wraps at FFFFh",
     .off = 0xFF00,
     .step = 83,
     .count = 40,
     .start_line = 10,
     .armed = true},
    {.name = "store leaves the 64K window",
     .seg = 0xA800,
     .off = 0x7E00,
     .step = 0x40,
     .count = 40,
     .memory_map = 1,
     .start_line = 5,
     .armed = true},
    {.name = "store into RAM", .seg = 0x1800, .off = 0x0010, .count = 100, .start_line = 5},
    {.name = "store on a slow bus through retrace",
     .count = 300,
     .start_line = 390,
     .armed = true,
     .bus = pc::BusClass::Isa8},
    // Along a row (mode 13h: 80 bytes, shown on lines 200 and 201) as the
    // beam starts its lines: the store at each line start must come after
    // that line is drawn.
    {.name = "store along a row as the beam starts it",
     .off = 100 * 80,
     .step = 1,
     .count = 160,
     .start_line = 199,
     .armed = true,
     .bus = pc::BusClass::Isa8},
    {.name = "glyph along a row as the beam starts it",
     .op = Op::Glyph,
     .off = 100 * 80,
     .step = 1,
     .count = 160,
     .bit = 0x02,
     .start_line = 199,
     .armed = true,
     .bus = pc::BusClass::Isa8},
    // Reads: get_image's column.
    {.name = "read the shown page into RAM",
     .op = Op::Read,
     .off = 5,
     .count = 200,
     .start_line = 60},
    {.name = "read under colour compare",
     .op = Op::Read,
     .off = 6,
     .count = 100,
     .compare_read = true,
     .start_line = 60},
    {.name = "read wraps at FFFFh",
     .op = Op::Read,
     .off = 0xFFA0,
     .step = 81,
     .count = 50,
     .buf_off = 0xFFF0,
     .buf_step = 3,
     .start_line = 30},
    {.name = "read into the window",
     .op = Op::Read,
     .off = 0x100,
     .count = 100,
     .buf_seg = 0xA000,
     .buf_off = 0x8000,
     .buf_step = 80,
     .start_line = 30,
     .armed = true},
    {.name = "read on a slow bus",
     .op = Op::Read,
     .count = 250,
     .start_line = 380,
     .bus = pc::BusClass::Isa8},
    // Glyphs: a column of a bitmap in RAM onto the screen.
    {.name = "glyph column, armed",
     .op = Op::Glyph,
     .off = 9,
     .count = 100,
     .start_line = 40,
     .armed = true},
    {.name = "glyph column, the first set bit arms",
     .op = Op::Glyph,
     .off = 9,
     .count = 100,
     .bit = 0x01,
     .start_line = 40},
    {.name = "glyph column scaled",
     .op = Op::Glyph,
     .off = 11,
     .count = 40,
     .repeat = 3,
     .start_line = 70,
     .armed = true},
    {.name = "glyph column from the window",
     .op = Op::Glyph,
     .off = 12,
     .count = 60,
     .buf_seg = 0xA000,
     .buf_off = 0x9000,
     .buf_step = 40,
     .start_line = 70,
     .armed = true},
    {.name = "glyph column from ROM",
     .op = Op::Glyph,
     .off = 13,
     .count = 60,
     .buf_seg = 0xF000,
     .buf_off = 0xFA6E,
     .buf_step = 1,
     .start_line = 70,
     .armed = true},
    // Spans: hspan's row, its Map Mask OUTs, edges and middle.
    {.name = "span, armed, odd middle",
     .op = Op::Span,
     .off = 80 * 50 + 3,
     .count = 62,
     .start_line = 20,
     .armed = true},
    {.name = "span, armed, even middle",
     .op = Op::Span,
     .off = 80 * 50 + 3,
     .count = 61,
     .start_line = 20,
     .armed = true},
    {.name = "span, the first store arms",
     .op = Op::Span,
     .off = 80 * 50 + 3,
     .count = 62,
     .start_line = 20},
    {.name = "span of two bytes",
     .op = Op::Span,
     .off = 80 * 60 + 9,
     .count = 1,
     .left = 0x08,
     .right = 0x0F,
     .start_line = 20,
     .armed = true},
    {.name = "span on the row the beam starts",
     .op = Op::Span,
     .off = 100 * 80,
     .count = 79,
     .start_line = 199,
     .armed = true,
     .bus = pc::BusClass::Isa8},
    {.name = "span under a Bit Mask",
     .op = Op::Span,
     .off = 80 * 70,
     .count = 40,
     .bit_mask = 0x81,
     .start_line = 20,
     .armed = true},
    {.name = "span wraps at FFFFh",
     .op = Op::Span,
     .off = 0xFFF0,
     .count = 0x30,
     .start_line = 20,
     .armed = true},
    {.name = "span in the 64K window's second half",
     .op = Op::Span,
     .seg = 0xA800,
     .off = 0x1000,
     .count = 50,
     .memory_map = 1,
     .start_line = 20,
     .armed = true},
    {.name = "span in RAM",
     .op = Op::Span,
     .seg = 0x1800,
     .off = 0x0100,
     .count = 50,
     .start_line = 20,
     .armed = true},
    // Plots: a turned picture's column, its source read across the buffer.
    {.name = "plot a column, armed",
     .op = Op::Plot,
     .off = 0x0123,
     .count = 60,
     .bit = 0x04,
     .start_line = 100,
     .armed = true},
    {.name = "plot a column, the first change arms",
     .op = Op::Plot,
     .off = 0x0123,
     .count = 60,
     .bit = 0x04,
     .start_line = 100},
    {.name = "plot past line starts",
     .op = Op::Plot,
     .count = 400,
     .bit = 0x01,
     .start_line = 30,
     .armed = true},
    {.name = "plot on a slow bus",
     .op = Op::Plot,
     .count = 40,
     .bit = 0x02,
     .start_line = 60,
     .armed = true,
     .bus = pc::BusClass::Isa8},
    {.name = "plot with a mask of several planes and high bits",
     .op = Op::Plot,
     .count = 30,
     .bit = 0xB6,
     .start_line = 100,
     .armed = true},
    {.name = "plot, both offsets wrapping at FFFFh",
     .op = Op::Plot,
     .off = 0xFF10,
     .count = 30,
     .buf_off = 0xFFE0,
     .bit = 0x08,
     .start_line = 100,
     .armed = true},
    {.name = "plot a source running into zeros",
     .op = Op::Plot,
     .count = 40,
     .buf_seg = 0x2FF0,
     .buf_off = 0x00F0,
     .buf_step = 1,
     .bit = 0x02,
     .start_line = 100,
     .armed = true},
    {.name = "plot a source of zeros only",
     .op = Op::Plot,
     .count = 40,
     .buf_seg = 0x4000,
     .bit = 0x02,
     .start_line = 100,
     .armed = true},
    {.name = "plot from the window",
     .op = Op::Plot,
     .count = 40,
     .buf_seg = 0xA000,
     .buf_off = 0x8000,
     .bit = 0x02,
     .start_line = 100,
     .armed = true},
    {.name = "plot into RAM",
     .op = Op::Plot,
     .seg = 0x1800,
     .count = 40,
     .bit = 0x02,
     .start_line = 100,
     .armed = true},
};

class PixelColumns : public ::testing::TestWithParam<Case> {};

// Both machines get the same bus and the same preparation, so a difference can only come from how
// the accesses were made.
TEST_P(PixelColumns, MatchTheLoopOfSingleAccesses) {
  const Case& c = GetParam();
  auto a = std::make_unique<Rig>(on_bus(c.bus));
  auto b = std::make_unique<Rig>(on_bus(c.bus));
  prepare(a->m, c);
  prepare(b->m, c);
  run_column(a->m, c);
  run_loop(b->m, c);
  expect_same(*a, *b);
  // The pictures that follow show the same tearing and the same result.
  for (int f = 0; f < 2; ++f) {
    // The rest of the current frame and the one after it are drawn from what the accesses left
    // behind, so a change noted at the wrong time can appear here even when the memory already
    // agrees.
    a->m.idle_until(a->m.vga.next_retrace());
    b->m.idle_until(b->m.vga.next_retrace());
  }
  expect_same(*a, *b);
}

INSTANTIATE_TEST_SUITE_P(Columns, PixelColumns, ::testing::ValuesIn(kCases), CaseName());

// A bitmap's whole walk (pc::glyph_walk) against the loop it stands for:
// its columns, and the Map Mask written again after each.
struct WalkCase {
  // The table below fills these fields by position, so their order matters; a new one belongs at
  // the end with a default, as `stride` does.
  const char* name;
  uint16_t src_seg, src_off;
  uint16_t bytes_per_row, rows;
  uint16_t dst_off;
  uint8_t plane_bits;
  uint16_t x_factor, y_factor;
  uint32_t start_line;
  bool armed;
  pc::BusClass bus;
  uint16_t stride = 80;
};

// Walks the bitmap by columns: for each source byte its bits from 80h down to 01h, each bit
// repeated x_factor times, and for each repeat all rows from the top. The sequencer index must
// already select the Map Mask, since only the data port is written here.
void walk_loop(const pc::GlyphWalk& g) {
  pc::FarPtr src = g.src;
  uint16_t dst = g.dst.off;
  uint8_t bits = g.plane_bits;
  for (uint16_t byte_col = 0; byte_col < g.bytes_per_row; ++byte_col) {
    for (uint8_t bit = 0x80; bit != 0; bit = static_cast<uint8_t>(bit >> 1)) {
      for (uint16_t rep = 0; rep < g.x_factor; ++rep) {
        // Copies are walked down the column, so that the next column starts again at the bitmap's
        // top row and the screen's first line.
        pc::FarPtr s = src;
        uint16_t d = dst;
        for (uint16_t r = 0; r < g.rows; ++r) {
          const bool set = (pc::peek8(s) & bit) != 0;
          for (uint16_t line = 0; line < g.y_factor; ++line) {
            if (set) pc::poke8(g.dst.seg, d, g.colour);
            d = static_cast<uint16_t>(d + g.stride);
          }
          s += g.bytes_per_row;
        }
        // The mask rotates left and the bit that falls out moves the column one offset on.
        // Starting from 11h it goes 22h, 44h, 88h, then 11h again with a carry: four pixels, one
        // in each plane, share an offset before the next is used. The register keeps only the low
        // four bits, so the upper half serves to produce the carry.
        const uint8_t carry = bits >> 7;
        bits = static_cast<uint8_t>(bits << 1 | carry);
        dst = static_cast<uint16_t>(dst + carry);
        // Written after every column, the last included, so the walk ends with the mask of the
        // column that would come next.
        pc::out8(pc::vga::kSeqData, bits);
      }
    }
    src += 1;
  }
}

TEST(PixelColumnsWalk, MatchesTheLoopOfColumnsAndMapMaskWrites) {
  const WalkCase kWalks[] = {
      {"text from ROM", 0xF000, 0xFA6E, 1, 8, 0x1F40, 0x22, 1, 1, 120, true, pc::kDefaultBus},
      {"a wide bitmap from RAM, the first store arms", 0x2000, 0x0040, 5, 30, 0x0A00, 0x88, 1, 1,
       30, false, pc::kDefaultBus},
      {"scaled", 0x2000, 0x0300, 2, 12, 0x1000, 0x11, 3, 2, 60, true, pc::kDefaultBus},
      {"from the window", 0xA000, 0xC000, 2, 16, 0x2000, 0x44, 1, 1, 60, true, pc::kDefaultBus},
      {"wraps at FFFFh on a slow bus", 0x2000, 0xFFF0, 3, 20, 0xFF00, 0x11, 1, 2, 200, true,
       pc::BusClass::Isa8},
      // Eight columns of a byte, row by row where nothing can see their
      // order: from each plane, across a beam event, wrapping, rows closer
      // than a byte's eight planes.
      {"bytes from plane 0", 0x2000, 0x0030, 3, 16, 0x0A01, 0x11, 1, 1, 39, true, pc::kDefaultBus},
      {"bytes from plane 1", 0x2000, 0x0040, 3, 16, 0x0A01, 0x22, 1, 1, 40, true, pc::kDefaultBus},
      {"bytes from plane 2", 0x2000, 0x0050, 3, 16, 0x0A01, 0x44, 1, 1, 41, true, pc::kDefaultBus},
      {"bytes from plane 3", 0x2000, 0x0060, 3, 16, 0x0A01, 0x88, 1, 1, 42, true, pc::kDefaultBus},
      {"bytes on a slow bus, across events", 0x2000, 0x0070, 6, 40, 0x0A00, 0x88, 1, 1, 43, true,
       pc::BusClass::Isa8},
      {"bytes unarmed", 0x2000, 0x0080, 3, 16, 0x0A02, 0x44, 1, 1, 44, false, pc::kDefaultBus},
      {"bytes wrapping at FFFFh", 0x2000, 0x0090, 2, 12, 0xFE40, 0x88, 1, 1, 45, true,
       pc::kDefaultBus},
      {"bytes one offset apart", 0x2000, 0x00A0, 2, 12, 0x0B00, 0x44, 1, 1, 46, true,
       pc::kDefaultBus, 1},
      {"bytes across the end of a stamp block", 0x2000, 0x00C0, 1, 12, 0x0A3E, 0x44, 1, 1, 48, true,
       pc::kDefaultBus, 128},
      {"bytes two offsets apart", 0x2000, 0x00B0, 2, 12, 0x0B00, 0x22, 1, 1, 47, true,
       pc::kDefaultBus, 2},
  };
  for (const WalkCase& w : kWalks) {
    // Both machines always share the shortcut setting, so this compares the walk with its loop
    // under each way of writing ports, not the two ways with each other.
    for (const bool inline_ports : {true, false}) {
      SCOPED_TRACE(testing::Message() << w.name << (inline_ports ? "" : ", ports the full way"));
      // Carries just what prepare needs. The Map Mask keeps its default of 0Fh there, so the
      // arming store reaches plane 0; the walk's own mask is set afterwards.
      const Case c{.start_line = w.start_line, .armed = w.armed, .bus = w.bus};
      pc::Shortcuts shortcuts;
      shortcuts.inline_ports = inline_ports;
      auto a = std::make_unique<Rig>(on_bus(w.bus, shortcuts));
      auto b = std::make_unique<Rig>(on_bus(w.bus, shortcuts));
      pc::GlyphWalk g;
      g.src = FarPtr(w.src_seg, w.src_off);
      g.bytes_per_row = w.bytes_per_row;
      g.rows = w.rows;
      g.dst = FarPtr(0xA000, w.dst_off);
      g.stride = w.stride;
      g.x_factor = w.x_factor;
      g.y_factor = w.y_factor;
      g.plane_bits = w.plane_bits;
      g.colour = 0x3C;
      for (Rig* r : {a.get(), b.get()}) {
        prepare(r->m, c);
        pc::MachineScope scope(r->m);
        // The loop writes the mask only after a column, so the first column depends on its plane
        // being enabled beforehand.
        VgaTest::seq(pc::vga::SeqReg::MapMask, w.plane_bits & 0x0F);
      }
      {
        // Each run has its own block, so that one machine's scope has closed before the other's
        // opens.
        pc::MachineScope scope(a->m);
        pc::glyph_walk(g);
      }
      {
        pc::MachineScope scope(b->m);
        walk_loop(g);
      }
      expect_same(*a, *b);
      EXPECT_EQ(a->m.vga.map_lanes_, b->m.vga.map_lanes_);
      // Compared byte for byte, so a walk that stores in another order must still leave the same
      // stamps as the loop.
      EXPECT_EQ(0, std::memcmp(a->m.vga.stamps_, b->m.vga.stamps_, sizeof a->m.vga.stamps_));
      for (int f = 0; f < 2; ++f) {
        a->m.idle_until(a->m.vga.next_retrace());
        b->m.idle_until(b->m.vga.next_retrace());
      }
      expect_same(*a, *b);
    }
  }
}

TEST(PixelColumnsTrace, RecordTheSingleAccesses) {
  for (const Op op : {Op::Store, Op::Read, Op::Glyph, Op::Span, Op::Plot}) {
    // One case for every operation. With the default step of 80 the screen column wraps early: its
    // fourth access is at FFF0h and its fifth at 0040h.
    const Case c{.op = op, .off = 0xFF00, .count = 64, .start_line = 100, .armed = true};
    Rig a, b;
    prepare(a.m, c);
    prepare(b.m, c);
    pc::Trace ta, tb;
    // Tracing starts after prepare, so the lists hold the column's accesses and not the setup's.
    // It is stopped again before the events are read.
    a.m.start_trace(&ta);
    b.m.start_trace(&tb);
    run_column(a.m, c);
    run_loop(b.m, c);
    a.m.stop_trace();
    b.m.stop_trace();
    EXPECT_EQ(ta.events, tb.events);
    // Two empty traces would be equal too, so this makes sure that something was recorded.
    EXPECT_FALSE(ta.events.empty());
    expect_same(a, b);
  }
}

}  // namespace
}  // namespace vga_test
