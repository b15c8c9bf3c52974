// The program's port writes (pc::out8, pc::out16) take an inline path for
// the sequencer index, the Map Mask, the graphics controller index, the Read
// Map Select and a DAC entry's first two bytes (pc/machine/port_access.h); with the
// inline_ports shortcut off every write takes the machine's full path. Both
// must agree in every respect: registers, lanes, planes, latches, time,
// status polling and frames, for byte and word writes, for the Map Mask and
// for the other registers and ports the same calls reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "vga_fixture.h"

namespace vga_test {
namespace {

using pc::vga::kDacData;
using pc::vga::kDacWriteIndex;
using pc::vga::kGcData;
using pc::vga::kGcIndex;
using pc::vga::kInputStatus1;
using pc::vga::kSeqData;
using pc::vga::kSeqIndex;
using pc::vga::SeqReg;

uint16_t word(uint8_t lo, uint8_t hi) {
  return static_cast<uint16_t>(lo | hi << 8);
}

// A sequencer index other than the Map Mask: the other registers, and
// indices that select nothing.
uint8_t other_index(uint32_t r) {
  static constexpr uint8_t kIndices[] = {SeqReg::Reset,
                                         SeqReg::ClockingMode,
                                         SeqReg::CharacterMapSelect,
                                         SeqReg::MemoryMode,
                                         0x05,
                                         0x07,
                                         0x82,
                                         0xFF};
  return kIndices[r % 8];
}

// Values the other registers take harmlessly but visibly: MemoryMode
// toggles chain-4 (which changes where memory writes go), ClockingMode the
// character width and dot clock.
uint8_t other_value(uint8_t index, uint32_t r) {
  switch (index) {
    case SeqReg::MemoryMode: return (r & 1) ? 0x0E : 0x06;
    case SeqReg::ClockingMode: return (r & 1) ? 0x01 : 0x09;
    default: return static_cast<uint8_t>(r);
  }
}

struct PortCase {
  const char* name;
  // One write (or pair of writes) drawn from the random number `r`.
  void (*write)(uint32_t r);
};

void PrintTo(const PortCase& c, std::ostream* os) {
  *os << c.name;
}

void map_mask_byte_pair(uint32_t r) {
  pc::out8(kSeqIndex, SeqReg::MapMask);
  pc::out8(kSeqData, static_cast<uint8_t>(r));  // high bits do not exist
}
void index_alone(uint32_t r) {
  pc::out8(kSeqIndex, static_cast<uint8_t>(r));
}
void map_mask_rewrite(uint32_t r) {
  // Now and then the index moves away and back, so that some data writes
  // reach another register.
  if (r % 5 == 0) pc::out8(kSeqIndex, (r & 0x100) ? other_index(r >> 9) : uint8_t{SeqReg::MapMask});
  const uint8_t index = pc::in8(kSeqIndex);
  pc::out8(kSeqData,
           index == SeqReg::MapMask ? static_cast<uint8_t>(r >> 3) : other_value(index, r >> 3));
}
void map_mask_word(uint32_t r) {
  pc::out16(kSeqIndex, word(SeqReg::MapMask, static_cast<uint8_t>(r)));
}
void other_register_bytes(uint32_t r) {
  const uint8_t index = other_index(r);
  pc::out8(kSeqIndex, index);
  pc::out8(kSeqData, other_value(index, r >> 3));
}
void other_register_words(uint32_t r) {
  const uint8_t index = other_index(r);
  pc::out16(kSeqIndex, word(index, other_value(index, r >> 3)));
}
void word_at_data_port(uint32_t r) {
  // Low byte to the sequencer data port, high byte to the PEL mask.
  pc::out8(kSeqIndex, (r & 1) ? SeqReg::MapMask : SeqReg::MemoryMode);
  const uint8_t lo = (r & 1) ? static_cast<uint8_t>(r >> 1) : other_value(SeqReg::MemoryMode, r);
  pc::out16(kSeqData, word(lo, (r & 2) ? 0xFF : 0x7F));
}
void other_ports(uint32_t r) {
  switch (r % 4) {
    case 0: pc::out16(kGcIndex, word(pc::vga::GcReg::ReadMapSelect, (r >> 2) & 3)); break;
    case 1:
      pc::out8(kGcIndex, pc::vga::GcReg::BitMask);
      pc::out8(kGcData, (r & 4) ? 0xFF : 0x3C);
      break;
    case 2:
      pc::out8(kDacWriteIndex, static_cast<uint8_t>(r >> 2));
      for (int c = 0; c < 3; ++c) pc::out8(kDacData, static_cast<uint8_t>(r >> (4 + c)));
      break;
    default:
      // Odd word ports: 3C3h and 3C4h (index only), 3C5h and 3C6h.
      pc::out16(0x3C3, word(0x00, static_cast<uint8_t>(r >> 2)));
      break;
  }
}
void dac_bytes(uint32_t r) {
  // Data bytes one at a time, so that entries complete at every phase;
  // now and then a new write index or read index, or a read back.
  switch (r % 8) {
    case 0: pc::out8(kDacWriteIndex, static_cast<uint8_t>(r >> 3)); break;
    case 1: pc::out8(pc::vga::kDacReadIndex, static_cast<uint8_t>(r >> 3)); break;
    case 2: pc::in8(kDacData); break;
    default: pc::out8(kDacData, static_cast<uint8_t>(r >> 3)); break;
  }
}
void gc_index_and_data(uint32_t r) {
  // Indices past the last register select nothing.
  static constexpr uint8_t kIndices[] = {pc::vga::GcReg::ReadMapSelect, pc::vga::GcReg::BitMask,
                                         pc::vga::GcReg::DataRotate, 0x09, 0xFF};
  pc::out8(kGcIndex, kIndices[r % 5]);
  if (r & 8) {
    const uint8_t index = pc::in8(kGcIndex);
    // The Read Map Select keeps two bits of what is written.
    const uint8_t value = index == pc::vga::GcReg::ReadMapSelect ? static_cast<uint8_t>(r >> 4)
                          : index == pc::vga::GcReg::BitMask     ? static_cast<uint8_t>(r >> 4)
                                                                 : 0x00;
    pc::out8(kGcData, value);
  }
}
void everything(uint32_t r) {
  static constexpr void (*kAll[])(uint32_t) = {
      map_mask_byte_pair, index_alone,          map_mask_rewrite,
      map_mask_word,      other_register_bytes, other_register_words,
      word_at_data_port,  other_ports,          dac_bytes,
      gc_index_and_data};
  kAll[(r >> 24) % 10](r);
}

const PortCase kCases[] = {
    {"map_mask_byte_pairs", map_mask_byte_pair},
    {"sequencer_index_alone", index_alone},
    {"map_mask_data_rewrites", map_mask_rewrite},
    {"map_mask_words", map_mask_word},
    {"other_sequencer_registers_bytes", other_register_bytes},
    {"other_sequencer_registers_words", other_register_words},
    {"words_at_the_data_port", word_at_data_port},
    {"other_ports", other_ports},
    {"dac_bytes", dac_bytes},
    {"graphics_index_and_data", gc_index_and_data},
    {"everything", everything},
};

// The slowest bus, so that the writes cross many beam events.
pc::MachineConfig config(bool inline_ports) {
  pc::MachineConfig c;
  c.bus = pc::BusClass::Isa8;
  c.shortcuts.inline_ports = inline_ports;
  return c;
}

struct PortRun {
  pc::Machine m;
  FrameRecorder frames;
  std::vector<uint8_t> reads;
  std::vector<uint32_t> polls;

  PortRun(const PortCase& c, bool inline_ports) : m(config(inline_ports)) {
    m.set_host(&frames);
    pc::MachineScope scope(m);
    VgaTest::set_unchained();
    uint32_t s = 7;
    for (int i = 0; i < 30000; ++i) {
      s = s * 1103515245u + 12345u;
      // A run of status polls (long enough for idle-poll skipping) that the
      // write must break.
      if (s & 0x40) {
        for (int k = 0; k < 4; ++k) reads.push_back(pc::in8(kInputStatus1));
      }
      c.write(s >> 4);
      polls.push_back(m.vga.polls_);
      // The planes the write enabled, seen by a store and a read.
      const uint16_t off = static_cast<uint16_t>((s >> 8) % 16000);
      if (s & 0x10) pc::poke8(0xA000, off, static_cast<uint8_t>(s >> 16));
      if (s & 0x20) reads.push_back(pc::peek8(0xA000, off));
    }
    m.set_host(nullptr);
  }
};

class PortPath : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortPath, InlineWritesMatchTheFullPath) {
  const auto fast = std::make_unique<PortRun>(GetParam(), true);
  const auto full = std::make_unique<PortRun>(GetParam(), false);
  ASSERT_GT(fast->frames.shots.size(), 2u) << "the writes cross no beam event";
  expect_same_run(fast->m, fast->frames, full->m, full->frames);
  EXPECT_EQ(fast->reads, full->reads);
  EXPECT_EQ(fast->polls, full->polls);
  const pc::Vga& a = fast->m.vga;
  const pc::Vga& b = full->m.vga;
  EXPECT_EQ(a.sequencer().reg, b.sequencer().reg);
  EXPECT_EQ(a.sequencer().index, b.sequencer().index);
  EXPECT_EQ(a.map_lanes_, b.map_lanes_);
  EXPECT_EQ(a.dac_rgb_table(), b.dac_rgb_table());
  EXPECT_EQ(a.dac().pel_mask, b.dac().pel_mask);
  EXPECT_EQ(a.graphics().reg, b.graphics().reg);
  EXPECT_EQ(a.graphics().index, b.graphics().index);
  EXPECT_EQ(a.dac().write_index, b.dac().write_index);
  EXPECT_EQ(a.dac().write_phase, b.dac().write_phase);
  EXPECT_EQ(a.dac().pending, b.dac().pending);
  EXPECT_EQ(a.dac().read_index, b.dac().read_index);
  for (uint32_t i = 0; i < 256; ++i) {
    ASSERT_EQ(a.dac_write_stamp(i), b.dac_write_stamp(i)) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PortPath, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PortCase>& i) {
                           return std::string(i.param.name);
                         });

// The Map Mask keeps its four bits and the lanes follow them, whichever
// path wrote it; the index port reads back as written.
TEST_F(VgaTest, MapMaskWritesKeepFourBitsOnEveryPath) {
  struct Write {
    bool as_word;
    uint8_t value;
    uint8_t stored;
    uint32_t lanes;
  };
  const Write kWrites[] = {
      {false, 0x0F, 0x0F, 0xFFFFFFFFu}, {true, 0x01, 0x01, 0x000000FFu},
      {false, 0xF2, 0x02, 0x0000FF00u}, {true, 0xA4, 0x04, 0x00FF0000u},
      {false, 0x08, 0x08, 0xFF000000u}, {true, 0x00, 0x00, 0x00000000u},
      {true, 0xFF, 0x0F, 0xFFFFFFFFu},
  };
  for (const Write& w : kWrites) {
    if (w.as_word) {
      pc::out16(kSeqIndex, word(SeqReg::MapMask, w.value));
    } else {
      pc::out8(kSeqIndex, SeqReg::MapMask);
      pc::out8(kSeqData, w.value);
    }
    EXPECT_EQ(vga().sequencer().reg[SeqReg::MapMask], w.stored) << int{w.value};
    EXPECT_EQ(pc::in8(kSeqData), w.stored) << int{w.value};
    EXPECT_EQ(vga().map_lanes_, w.lanes) << int{w.value};
  }
  pc::out8(kSeqIndex, 0x9A);
  EXPECT_EQ(pc::in8(kSeqIndex), 0x9A);
  EXPECT_EQ(pc::in8(kSeqData), 0xFF);
}

// A host's stop (Machine::stop_at) falls due at the end of the write that
// reaches it, and a machine powered off ends at its next write, inline or
// not.
class StopCounter : public FrameRecorder {
 public:
  int stops = 0;
  pc::Picos stopped_at = 0;
  void stop(pc::Machine& m) override {
    ++stops;
    stopped_at = m.now();
  }
};

TEST(PortPathStops, AStopAtTheEndOfAWriteIsReachedByIt) {
  const std::function<void()> kWrites[] = {
      [] { pc::out8(kSeqIndex, SeqReg::MapMask); },
      [] { pc::out8(kSeqData, 0x05); },
      [] { pc::out16(kSeqIndex, word(SeqReg::MapMask, 0x0A)); },
      [] { pc::out8(kGcIndex, pc::vga::GcReg::BitMask); },
      [] { pc::out8(kGcData, 0x02); },  // the Read Map Select
      [] { pc::out8(kDacData, 0x21); },
  };
  for (const bool inline_ports : {true, false}) {
    for (size_t w = 0; w < std::size(kWrites); ++w) {
      SCOPED_TRACE(testing::Message() << "write " << w << (inline_ports ? " inline" : " full"));
      pc::Machine m(config(inline_ports));
      StopCounter host;
      m.set_host(&host);
      pc::MachineScope scope(m);
      VgaTest::set_unchained();
      pc::out8(kSeqIndex, SeqReg::MapMask);
      pc::out8(kDacWriteIndex, 0x10);
      pc::out8(kGcIndex, pc::vga::GcReg::ReadMapSelect);
      const pc::Picos end = m.now() + m.timing_.port_out;
      m.stop_at(end);
      kWrites[w]();
      EXPECT_EQ(host.stops, 1);
      EXPECT_EQ(host.stopped_at, end);
      m.power_off();
      EXPECT_THROW(kWrites[w](), pc::PowerOff);
      m.set_host(nullptr);
    }
  }
}

}  // namespace
}  // namespace vga_test
