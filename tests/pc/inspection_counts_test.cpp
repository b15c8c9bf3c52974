// What the machine gives an inspector: a trace that counts the program's
// port writes and display-memory stores (with or without keeping the
// events, string runs included), and which DAC entries were written since
// the last frame.
#include <gtest/gtest.h>

#include "tests/pc/vga_fixture.h"

namespace {

using vga_test::VgaTest;

class InspectionCounts : public VgaTest {};

TEST_F(InspectionCounts, PortWritesCountOutInstructionsAndStoresCountBytes) {
  set_unchained();
  for (const bool keep : {false, true}) {
    pc::Trace trace;
    trace.keep_events = keep;
    m.start_trace(&trace);
    const pc::BusCounts start = trace.counts;
    struct Step {
      const char* what;
      void (*run)();
      uint64_t ports;
      uint64_t bytes;
    };
    const Step steps[] = {
        {"byte OUT", [] { pc::out8(0x3C8, 1); }, 1, 0},
        {"word OUT (two ports, one instruction)", [] { pc::out16(0x3C4, 0x0F02); }, 1, 0},
        {"OUT to a port nobody decodes", [] { pc::out8(0x80, 1); }, 1, 0},
        {"IN", [] { pc::in8(0x3DA); }, 0, 0},
        {"byte store in the window", [] { pc::poke8(0xA000, 10, 7); }, 0, 1},
        {"the same byte again (nothing changes)", [] { pc::poke8(0xA000, 10, 7); }, 0, 1},
        {"word store in the window", [] { pc::poke16(0xA000, 20, 0x1234); }, 0, 2},
        {"store to RAM", [] { pc::poke8(0x2000, 0, 1); }, 0, 0},
        {"rep stosw of 1000 words",
         [] {
           pc::store_words(pc::FarPtr{0xA000, 0}, 1000, 0x0101);
         },
         0, 2000},
        {"rep movsb of 300 bytes",
         [] {
           pc::copy_bytes(pc::FarPtr{0xA000, 0}, pc::FarPtr{0xA000, 0x8000}, 300);
         },
         0, 300},
    };
    pc::BusCounts before = start;
    for (const Step& s : steps) {
      s.run();
      const pc::BusCounts after = trace.counts;
      EXPECT_EQ(after.port_writes - before.port_writes, s.ports) << s.what << ", keep " << keep;
      EXPECT_EQ(after.vram_bytes_written - before.vram_bytes_written, s.bytes)
          << s.what << ", keep " << keep;
      before = after;
    }
    EXPECT_EQ(trace.events.empty(), !keep);
    m.stop_trace();
  }
}

TEST_F(InspectionCounts, DacEntriesWrittenSinceTheLastFrameCarryItsStamp) {
  set_unchained();
  run_frames(1);
  // The number the frame being drawn will have, plus one.
  const uint64_t frame = vga().frame_count() + 1;
  set_dac(5, 1, 2, 3);
  // The same colour again still counts as written.
  set_dac(6, vga().dac().rgb[18], vga().dac().rgb[19], vga().dac().rgb[20]);
  // Two bytes of an entry are not a write of it.
  pc::out8(pc::vga::kDacWriteIndex, 9);
  pc::out8(pc::vga::kDacData, 1);
  pc::out8(pc::vga::kDacData, 1);
  EXPECT_EQ(vga().dac_write_stamp(5), frame);
  EXPECT_EQ(vga().dac_write_stamp(6), frame);
  EXPECT_NE(vga().dac_write_stamp(9), frame);
  EXPECT_NE(vga().dac_write_stamp(7), frame);
  run_frames(1);
  EXPECT_EQ(vga().dac_write_stamp(5), vga().frame_count()) << "at the delivery of that frame";
  run_frames(1);
  EXPECT_NE(vga().dac_write_stamp(5), vga().frame_count()) << "a frame later it is old";
}

}  // namespace
