// The program's byte accesses (pc::peek8, pc::poke8), word reads
// (pc::peek16) and pixels (pc::plot8, pc::read_store) take an inline path
// where they can; a machine under a trace
// takes the full path for every access. Both must agree in every respect: values read, planes,
// latches, time, frames and RAM, across adapter setups and register changes made between the
// accesses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "vga_fixture.h"

namespace vga_test {
namespace {

struct Setup {
  const char* name;
  std::function<void()> program;
};

void PrintTo(const Setup& s, std::ostream* os) {
  *os << s.name;
}

// Far pointers spread over RAM, the window and its edges, ROM and the
// unmapped hole, and a few fixed places around A000:0000 and B800:0000.
pc::FarPtr address(uint32_t r) {
  static const uint16_t kSegs[] = {0xA000, 0xA000, 0xA000, 0xB000, 0xB800, 0x9FFF,
                                   0x2000, 0xAFFF, 0xF000, 0xC000, 0xA000, 0xBFFF};
  const uint16_t seg = kSegs[(r >> 3) % (sizeof kSegs / sizeof kSegs[0])];
  const uint16_t off =
      (r & 7) == 0 ? static_cast<uint16_t>(0xFFF0 + (r >> 28)) : static_cast<uint16_t>(r >> 12);
  return pc::FarPtr(seg, off);
}

// Register writes made now and then between the accesses: the Map Mask, Read
// Map Select, the write and read modes, the window size at A0000h (GC
// Miscellaneous) and chain-4, each of which changes what the inline path
// may do.
void change_registers(uint32_t r) {
  using namespace pc::vga;
  switch (r % 7) {
    case 0: VgaTest::seq(SeqReg::MapMask, static_cast<uint8_t>(r >> 8)); break;
    case 1: VgaTest::gc(GcReg::ReadMapSelect, static_cast<uint8_t>(r >> 8)); break;
    case 2: VgaTest::gc(GcReg::GraphicsMode, static_cast<uint8_t>((r >> 8) & 0x4B)); break;
    case 3:
      VgaTest::gc(GcReg::Miscellaneous, static_cast<uint8_t>(0x01 | ((r >> 8) & 0x04)));
      break;
    case 4: VgaTest::seq(SeqReg::MemoryMode, (r & 0x100) ? 0x0E : 0x06); break;
    case 5: VgaTest::gc(GcReg::BitMask, (r & 0x100) ? 0xFF : 0x5A); break;
    default: VgaTest::seq(SeqReg::MapMask, 0x0F); break;
  }
}

// The slowest bus, so that the accesses cross several beam events.
pc::MachineConfig slow_bus() {
  pc::MachineConfig config;
  config.bus = pc::BusClass::Isa8;
  return config;
}

struct AccessRun {
  pc::Machine m{slow_bus()};
  FrameRecorder frames;
  pc::Trace trace;
  std::vector<uint8_t> reads;

  AccessRun(const Setup& setup, bool full_path, bool register_changes) {
    m.set_host(&frames);
    pc::MachineScope scope(m);
    setup.program();
    if (full_path) {
      trace.memory = false;
      m.start_trace(&trace);
    }
    uint32_t s = 99;
    for (int i = 0; i < 60000; ++i) {
      s = s * 1103515245u + 12345u;
      if (register_changes && i % 997 == 0) change_registers(s);
      const pc::FarPtr p = address(s);
      if (s & 0x40) {
        reads.push_back(pc::peek8(p));
        // Now and then a word read there too: across the window's edges,
        // the segment's end (offset FFFFh wraps) and into the hole.
        if (s & 0x200) {
          const uint16_t w = pc::peek16(p);
          reads.push_back(static_cast<uint8_t>(w));
          reads.push_back(static_cast<uint8_t>(w >> 8));
        }
      } else {
        // Often the byte already there, so that writes that change nothing
        // (which leave the beam unarmed) come too.
        pc::poke8(p, (s & 0x80) ? pc::peek8(p) : static_cast<uint8_t>(s >> 16));
        // Now and then a pixel there as well: a Map Mask word OUT and a
        // store, which the inline path makes as one step.
        // And a line's pixel: a word read that loads the latches, then the
        // store, also one inline step.
        if ((s & 0x700) == 0x300) pc::read_store(p, static_cast<uint8_t>(s >> 9));
        if ((s & 0x700) == 0x700)
          pc::plot8(p, static_cast<uint8_t>(s >> 20), static_cast<uint8_t>(s >> 8));
      }
    }
    m.stop_trace();
    m.set_host(nullptr);
  }
};

void expect_same(const AccessRun& a, const AccessRun& b) {
  EXPECT_EQ(a.reads, b.reads);
  EXPECT_EQ(a.m.now(), b.m.now());
  EXPECT_EQ(a.m.vga.latches(), b.m.vga.latches());
  EXPECT_EQ(0, std::memcmp(a.m.vga.planes(), b.m.vga.planes(), 0x10000 * sizeof(uint32_t)));
  EXPECT_EQ(0, std::memcmp(const_cast<pc::Machine&>(a.m).ram(), const_cast<pc::Machine&>(b.m).ram(),
                           pc::kAddressSpace));
  ASSERT_EQ(a.frames.shots.size(), b.frames.shots.size());
  for (size_t i = 0; i < a.frames.shots.size(); ++i) {
    EXPECT_EQ(a.frames.shots[i].frame.time, b.frames.shots[i].frame.time) << "frame " << i;
    EXPECT_EQ(a.frames.shots[i].rgb, b.frames.shots[i].rgb) << "frame " << i;
  }
}

class InlineAccess : public ::testing::TestWithParam<Setup> {};

TEST_P(InlineAccess, InlineAccessesMatchTheFullPath) {
  for (const bool changes : {false, true}) {
    SCOPED_TRACE(changes ? "with register changes" : "fixed registers");
    const auto inline_run = std::make_unique<AccessRun>(GetParam(), false, changes);
    const auto full_run = std::make_unique<AccessRun>(GetParam(), true, changes);
    ASSERT_GT(inline_run->frames.shots.size(), 1u) << "the accesses cross no beam event";
    expect_same(*inline_run, *full_run);
  }
}

const Setup kSetups[] = {
    {"unchained", [] { VgaTest::set_unchained(); }},
    {"unchained_two_planes_read_map_2",
     [] {
       VgaTest::set_unchained();
       VgaTest::seq(pc::vga::SeqReg::MapMask, 0x06);
       VgaTest::gc(pc::vga::GcReg::ReadMapSelect, 2);
     }},
    {"mode_13h_chained", [] { VgaTest::set_mode(0x13); }},
    {"text_mode_03h", [] { VgaTest::set_mode(0x03); }},
    {"write_mode_1_read_mode_1",
     [] {
       VgaTest::set_unchained();
       VgaTest::gc(pc::vga::GcReg::GraphicsMode, 0x49);
     }},
    {"window_64k_at_a0000",
     [] {
       VgaTest::set_unchained();
       VgaTest::gc(pc::vga::GcReg::Miscellaneous, 0x05);
     }},
};

INSTANTIATE_TEST_SUITE_P(Setups, InlineAccess, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<Setup>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
}  // namespace vga_test

namespace vga_test {
namespace {

// A line's pixel (pc::read_store) as the word read and the store make it:
// the latches keep the word of the read's second byte (offset FFFFh wraps
// to 0000h; with host odd/even reads, the even word of the pair), the store
// goes where the Map Mask says, both with the beam armed.
TEST_F(VgaTest, ReadStoreLoadsTheLatchesOfTheReadsSecondByte) {
  struct Step {
    uint16_t off;
    bool odd_even_reads;
    uint16_t latched;  // the offset whose word the latches then hold
  };
  const Step kSteps[] = {{0x1234, false, 0x1235}, {0xFFFF, false, 0x0000}, {0x2000, true, 0x2000}};
  set_unchained();
  fill_planes([](uint32_t o, uint32_t p) { return o * 7 + p * 61; });
  for (const Step& s : kSteps) {
    gc(pc::vga::GcReg::GraphicsMode, s.odd_even_reads ? 0x50 : 0x40);
    seq(pc::vga::SeqReg::MapMask, 0x05);
    pc::poke8(0xA000, 0x8000, static_cast<uint8_t>(~vga().plane_byte(0, 0x8000)));  // arms
    const uint32_t before = word_at(s.off);
    const uint32_t expected_latch = word_at(s.latched);
    pc::read_store(pc::FarPtr(0xA000, s.off), 0xC3);
    EXPECT_EQ(vga().latches(), expected_latch) << s.off;
    EXPECT_EQ(word_at(s.off), (before & 0xFF00FF00u) | 0x00C300C3u) << s.off;
  }
}

}  // namespace
}  // namespace vga_test

namespace vga_test {
namespace {

// Pixels of unarmed frames: a store that changes memory first draws the
// lines the beam has passed (the full path arms the beam), and a write mode
// other than the plain one stores what it stores, even where the plain rule
// would change nothing. The inline steps (pc::plot8, pc::read_store) must
// leave both to the full path: the same frames as under a trace.
TEST(InlinePixels, UnarmedChangesAndOtherWriteModesTakeTheFullPath) {
  struct Run {
    pc::Machine m{slow_bus()};
    FrameRecorder frames;
  };
  const auto run = [](bool traced) {
    auto r = std::make_unique<Run>();
    pc::Machine& m = r->m;
    m.set_host(&r->frames);
    pc::MachineScope scope(m);
    VgaTest::set_unchained();
    pc::Trace trace;
    trace.memory = false;
    if (traced) m.start_trace(&trace);
    const auto at_line = [&m](uint32_t line) {
      m.idle_until(m.vga.next_frame_start() + m.vga.timing().span(line));
    };
    for (int f = 0; f < 3; ++f) {
      // Mid-frame, below rows already shown: a line pixel and a plotted one.
      at_line(300);
      pc::read_store(pc::FarPtr(0xA000, static_cast<uint16_t>(80 * 20 + f)),
                     static_cast<uint8_t>(0x40 + f));
      at_line(300);
      pc::plot8(pc::FarPtr(0xA000, static_cast<uint16_t>(80 * 30 + f)), 0x03,
                static_cast<uint8_t>(0x50 + f));
      // Write mode 1 stores the latches (loaded from elsewhere) at a byte
      // that already holds the plotted value in every plane.
      at_line(300);
      VgaTest::seq(pc::vga::SeqReg::MapMask, 0x0F);
      const pc::FarPtr at(0xA000, static_cast<uint16_t>(80 * 40 + f));
      pc::poke8(at, 0x66);
      at_line(300);
      pc::peek8(0xA000, 80 * 60);
      VgaTest::gc(pc::vga::GcReg::GraphicsMode, 0x41);
      pc::plot8(at, 0x0F, 0x66);
      VgaTest::gc(pc::vga::GcReg::GraphicsMode, 0x40);
    }
    m.idle_until(m.vga.next_retrace());
    m.stop_trace();
    m.set_host(nullptr);
    return r;
  };
  const auto inline_run = run(false);
  const auto full_run = run(true);
  expect_same_run(inline_run->m, inline_run->frames, full_run->m, full_run->frames);
}

}  // namespace
}  // namespace vga_test
