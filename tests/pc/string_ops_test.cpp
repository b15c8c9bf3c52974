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

struct Rig {
  pc::Machine m;
  FrameRecorder frames;
  Rig() { m.set_host(&frames); }
  ~Rig() { m.set_host(nullptr); }
};

enum class Op { Store, Copy };

struct Case {
  const char* name;
  Op op;
  uint16_t seg, off;  // destination
  uint16_t src_off;   // copy: source offset in the same segment
  uint16_t count;     // elements
  uint16_t value;     // store: the word
  uint8_t map_mask;
  uint8_t memory_map;   // GC Miscellaneous bits 2-3
  uint32_t start_line;  // beam line of the first access (0 = at once)
  bool same_bytes;      // store: memory already holds the value up to mid-run
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Mode 13h unchained, a pattern in every plane, the DAC a ramp, write mode 1
// for copies; then the beam moved on to `c.start_line` of a later frame.
void prepare(pc::Machine& m, const Case& c) {
  pc::MachineScope scope(m);
  pc::Regs r;
  r.ax = 0x13;
  pc::video_bios(r);
  pc::out16(0x3C4, 0x0604);
  pc::out16(0x3D4, 0x0014);
  pc::out16(0x3D4, 0xE317);
  for (uint8_t p = 0; p < 4; ++p) {
    pc::out16(0x3C4, static_cast<uint16_t>(0x02 | (1u << p) << 8));
    for (uint32_t o = 0; o < 0x10000; ++o) {
      const uint32_t v = (o * 2654435761u) >> (8 + 3 * p);
      pc::poke8(0xA000, static_cast<uint16_t>(o), static_cast<uint8_t>(v));
    }
  }
  pc::out16(0x3C4, 0x0F02);
  if (c.same_bytes) {
    // The first half of the run already holds the stored word.
    for (uint32_t i = 0; i < c.count / 2u; ++i) {
      pc::poke16(pc::FarPtr(c.seg, static_cast<uint16_t>(c.off + 2 * i)), c.value);
    }
  }
  for (uint32_t i = 0; i < 256; ++i) {
    pc::out8(0x3C8, static_cast<uint8_t>(i));
    pc::out8(0x3C9, static_cast<uint8_t>(i & 63));
    pc::out8(0x3C9, static_cast<uint8_t>((i >> 2) & 63));
    pc::out8(0x3C9, static_cast<uint8_t>(63 - (i & 63)));
  }
  pc::out16(0x3C4, static_cast<uint16_t>(0x02 | c.map_mask << 8));
  pc::out8(0x3CE, 0x06);
  pc::out8(0x3CF, static_cast<uint8_t>((pc::in8(0x3CF) & 0xF3) | (c.memory_map << 2)));
  if (c.op == Op::Copy) pc::out16(0x3CE, 0x4105);
  // Two whole frames, then the start line of the next.
  for (int f = 0; f < 2; ++f) m.idle_until(m.vga.next_retrace());
  m.idle_until(m.vga.next_frame_start() + m.vga.timing().span(c.start_line));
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
  EXPECT_EQ(a.m.now(), b.m.now());
  EXPECT_EQ(a.m.vga.latches(), b.m.vga.latches());
  EXPECT_EQ(0, std::memcmp(a.m.vga.planes(), b.m.vga.planes(), 0x10000 * sizeof(uint32_t)));
  ASSERT_EQ(a.frames.shots.size(), b.frames.shots.size());
  for (size_t i = 0; i < a.frames.shots.size(); ++i) {
    EXPECT_EQ(a.frames.shots[i].rgb, b.frames.shots[i].rgb) << "frame " << i;
    EXPECT_EQ(a.frames.shots[i].frame.time, b.frames.shots[i].frame.time) << "frame " << i;
  }
}

const Case kCases[] = {
    {"whole page at once", Op::Store, 0xA000, 0x0000, 0, 8000, 0x3737, 0x0F, 0, 0, false},
    {"shown page mid-frame", Op::Store, 0xA000, 0x0010, 0, 9000, 0x1212, 0x0F, 0, 150, false},
    {"two colours, some planes", Op::Store, 0xA000, 0x0101, 0, 3000, 0x34A5, 0x05, 0, 37, false},
    {"no-op first half", Op::Store, 0xA000, 0x0200, 0, 6000, 0x5A5A, 0x0F, 0, 90, true},
    {"wraps at FFFFh", Op::Store, 0xA000, 0xFF00, 0, 300, 0x0102, 0x0F, 0, 10, false},
    {"straddles FFFFh", Op::Store, 0xA000, 0xFFF1, 0, 300, 0x0304, 0x0F, 0, 10, false},
    {"leaves the 64K window", Op::Store, 0xAFFF, 0x0000, 0, 40, 0x7777, 0x0F, 1, 5, false},
    {"second half of the 128K window", Op::Store, 0xB000, 0xFF80, 0, 200, 0x4141, 0x0F, 0, 5,
     false},
    {"below the window", Op::Store, 0x9FFF, 0x0000, 0, 40, 0x6666, 0x0F, 0, 5, false},
    {"hidden page mid-frame", Op::Store, 0xA000, 0x4000, 0, 16000, 0x2929, 0x0F, 0, 100, false},
    {"top of frame, over FFFFh", Op::Store, 0xA000, 0x8000, 0, 30000, 0x2A2B, 0x0F, 0, 0, false},
    {"hidden page wraps onto the shown one", Op::Store, 0xA000, 0xC000, 0, 20000, 0x3B3B, 0x0F, 0,
     50, false},
    {"into the shown page from below", Op::Store, 0xA000, 0x3E00, 0, 2000, 0x4C4C, 0x0F, 0, 30,
     false},
    {"during retrace", Op::Store, 0xA000, 0x0000, 0, 4000, 0x2323, 0x0F, 0, 420, false},
    {"copy a page mid-frame", Op::Copy, 0xA000, 0x0000, 0x4000, 16000, 0, 0x0F, 0, 120, false},
    {"copy overlapping upward", Op::Copy, 0xA000, 0x0105, 0x0100, 5000, 0, 0x0F, 0, 60, false},
    {"copy to the hidden page", Op::Copy, 0xA000, 0x8000, 0x0000, 16000, 0, 0x0F, 0, 40, false},
    {"copy onto itself", Op::Copy, 0xA000, 0x0400, 0x0400, 5000, 0, 0x0F, 0, 60, false},
    {"copy some planes", Op::Copy, 0xA000, 0x2000, 0x9000, 7000, 0, 0x06, 0, 3, false},
    {"copy wraps at FFFFh", Op::Copy, 0xA000, 0xFFF0, 0x8000, 400, 0, 0x0F, 0, 20, false},
    {"copy leaves the 64K window", Op::Copy, 0xAFFF, 0x0008, 0x0000, 40, 0, 0x0F, 1, 5, false},
};

class StringOps : public ::testing::TestWithParam<Case> {};

TEST_P(StringOps, MatchTheLoopOfSingleAccesses) {
  const Case& c = GetParam();
  auto a = std::make_unique<Rig>();
  auto b = std::make_unique<Rig>();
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

INSTANTIATE_TEST_SUITE_P(Runs, StringOps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

TEST(StringOpsTrace, RecordTheSingleAccesses) {
  for (const Op op : {Op::Store, Op::Copy}) {
    const Case c{"", op, 0xA000, 0xFFF0, 0x1000, 64, 0x0909, 0x0F, 0, 100, false};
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
