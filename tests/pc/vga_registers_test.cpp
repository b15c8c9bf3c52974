// Register files through the ports: read-back under each register's bits,
// the CRTC protect bit, the attribute flip-flop, the DAC indices, Misc
// Output and the CPU window.
#include <gtest/gtest.h>

#include <string>

#include "pc/bios/mode_tables.h"
#include "vga_fixture.h"

namespace vga_test {
namespace {

using VgaRegisters = VgaTest;

TEST_F(VgaRegisters, IndexedRegistersReadBackTheirImplementedBits) {
  struct Case {
    uint16_t index_port;
    uint8_t index, written, read;
  };
  const Case cases[] = {
      {0x3C4, 0x00, 0xFF, 0x03}, {0x3C4, 0x01, 0xFF, 0x3F}, {0x3C4, 0x02, 0xA5, 0x05},
      {0x3C4, 0x03, 0xFF, 0x3F}, {0x3C4, 0x04, 0xFF, 0x0E}, {0x3C4, 0x05, 0x12, 0xFF},
      {0x3CE, 0x00, 0xFF, 0x0F}, {0x3CE, 0x03, 0xFF, 0x1F}, {0x3CE, 0x04, 0xFF, 0x03},
      {0x3CE, 0x05, 0xFF, 0x7B}, {0x3CE, 0x06, 0xFF, 0x0F}, {0x3CE, 0x08, 0x5A, 0x5A},
      {0x3CE, 0x09, 0x12, 0xFF}, {0x3D4, 0x09, 0xC3, 0xC3}, {0x3D4, 0x13, 0x5A, 0x5A},
      {0x3D4, 0x18, 0x77, 0x77}, {0x3D4, 0x19, 0x12, 0xFF},
  };
  for (const Case& c : cases) {
    pc::out8(c.index_port, c.index);
    pc::out8(static_cast<uint16_t>(c.index_port + 1), c.written);
    pc::out8(c.index_port, c.index);
    EXPECT_EQ(pc::in8(c.index_port), c.index) << std::hex << c.index_port;
    EXPECT_EQ(pc::in8(static_cast<uint16_t>(c.index_port + 1)), c.read)
        << std::hex << c.index_port << " index " << int{c.index};
  }
}

TEST_F(VgaRegisters, ModeSetLeavesThePublishedRegisterValues) {
  set_mode(0x13);
  const pc::ModeRegisters& t = pc::kMode13;
  EXPECT_EQ(pc::in8(0x3CC), t.misc);
  EXPECT_EQ(vga().misc_output(), t.misc);
  for (uint8_t i = 0; i < t.seq.size(); ++i) EXPECT_EQ(read_seq(i), t.seq[i]) << int{i};
  for (uint8_t i = 0; i < t.crtc.size(); ++i) EXPECT_EQ(read_crtc(i), t.crtc[i]) << int{i};
  for (uint8_t i = 0; i < t.gc.size(); ++i) EXPECT_EQ(read_gc(i), t.gc[i]) << int{i};
  for (uint8_t i = 0; i < t.attr.size(); ++i) EXPECT_EQ(vga().attribute().reg[i], t.attr[i]);
}

TEST_F(VgaRegisters, ProtectBitGuardsTimingRegistersButNotLineCompareBit8) {
  set_mode(0x13);  // leaves 11h = 8Eh: protected
  for (uint8_t i = 0; i <= 6; ++i) {
    const uint8_t before = read_crtc(i);
    crtc(i, static_cast<uint8_t>(~before));
    EXPECT_EQ(read_crtc(i), before) << int{i};
  }
  crtc(0x07, 0x00);
  EXPECT_EQ(read_crtc(0x07), 0x1F & ~0x10) << "only bit 4 of Overflow is writable";
  crtc(0x07, 0xFF);
  EXPECT_EQ(read_crtc(0x07), 0x1F);
  crtc(0x11, 0x0E);  // lift protection
  crtc(0x00, 0x12);
  crtc(0x07, 0xAA);
  EXPECT_EQ(read_crtc(0x00), 0x12);
  EXPECT_EQ(read_crtc(0x07), 0xAA);
  crtc(0x11, 0x8E);
  crtc(0x00, 0x34);
  EXPECT_EQ(read_crtc(0x00), 0x12);
}

// Bits 8 and 9 of the vertical counts come from Overflow (07h) and Maximum
// Scan Line (09h); each row sets one of those bits (or a mode's values) over
// the same low bytes.
TEST_F(VgaRegisters, ValuesThatSpanRegistersTakeEachHighBitFromItsPlace) {
  struct Case {
    uint8_t overflow, max_scan;
    uint32_t total, display_end, retrace_start, blank_start, line_compare;
  };
  // Low bytes: total 0Bh, display end DFh, retrace start EAh, blank start
  // E7h, line compare 90h.
  const Case cases[] = {
      {0x00, 0x00, 0x00B, 0x0DF, 0x0EA, 0x0E7, 0x090},
      {0x01, 0x00, 0x10B, 0x0DF, 0x0EA, 0x0E7, 0x090},  // total bit 8
      {0x02, 0x00, 0x00B, 0x1DF, 0x0EA, 0x0E7, 0x090},  // display end bit 8
      {0x04, 0x00, 0x00B, 0x0DF, 0x1EA, 0x0E7, 0x090},  // retrace start bit 8
      {0x08, 0x00, 0x00B, 0x0DF, 0x0EA, 0x1E7, 0x090},  // blank start bit 8
      {0x10, 0x00, 0x00B, 0x0DF, 0x0EA, 0x0E7, 0x190},  // line compare bit 8
      {0x20, 0x00, 0x20B, 0x0DF, 0x0EA, 0x0E7, 0x090},  // total bit 9
      {0x40, 0x00, 0x00B, 0x2DF, 0x0EA, 0x0E7, 0x090},  // display end bit 9
      {0x80, 0x00, 0x00B, 0x0DF, 0x2EA, 0x0E7, 0x090},  // retrace start bit 9
      {0x00, 0x20, 0x00B, 0x0DF, 0x0EA, 0x2E7, 0x090},  // blank start bit 9
      {0x00, 0x40, 0x00B, 0x0DF, 0x0EA, 0x0E7, 0x290},  // line compare bit 9
      {0x00, 0x9F, 0x00B, 0x0DF, 0x0EA, 0x0E7, 0x090},  // scan count, doubling
      {0xFF, 0x60, 0x30B, 0x3DF, 0x3EA, 0x3E7, 0x390},
      {0x3E, 0x40, 0x20B, 0x1DF, 0x1EA, 0x1E7, 0x390},  // 480 lines, split at 912
  };
  crtc(0x11, 0x00);  // protection off
  crtc(0x06, 0x0B);
  crtc(0x12, 0xDF);
  crtc(0x10, 0xEA);
  crtc(0x15, 0xE7);
  crtc(0x18, 0x90);
  for (const Case& c : cases) {
    crtc(0x07, c.overflow);
    crtc(0x09, c.max_scan);
    const pc::vga::Crtc& r = vga().crtc();
    const std::string row =
        "07h " + std::to_string(c.overflow) + " 09h " + std::to_string(c.max_scan);
    EXPECT_EQ(r.vertical_total(), c.total) << row;
    EXPECT_EQ(r.vertical_display_end(), c.display_end) << row;
    EXPECT_EQ(r.vertical_retrace_start(), c.retrace_start) << row;
    EXPECT_EQ(r.vertical_blank_start(), c.blank_start) << row;
    EXPECT_EQ(r.line_compare(), c.line_compare) << row;
  }
  // Mode 13h: 449 lines, 400 shown, retrace from 412, blanking from 406,
  // no split; its Start Address is 0 until a program sets one.
  set_mode(0x13);
  const pc::vga::Crtc& r = vga().crtc();
  EXPECT_EQ(r.vertical_total(), 0x1BFu);
  EXPECT_EQ(r.vertical_display_end(), 0x18Fu);
  EXPECT_EQ(r.vertical_retrace_start(), 0x19Cu);
  EXPECT_EQ(r.vertical_blank_start(), 0x196u);
  EXPECT_EQ(r.line_compare(), 0x3FFu);
  EXPECT_EQ(r.start_address(), 0u);
  crtc(0x0C, 0xAB);
  crtc(0x0D, 0xCD);
  EXPECT_EQ(r.start_address(), 0xABCDu);
  crtc(0x0C, 0x3E);
  EXPECT_EQ(r.start_address(), 0x3ECDu) << "the high byte alone";
}

TEST_F(VgaRegisters, AttributeFlipFlopAlternatesAndStatusReadResetsIt) {
  pc::in8(0x3DA);
  pc::out8(0x3C0, 0x13);  // index
  pc::out8(0x3C0, 0x06);  // data
  pc::out8(0x3C0, 0x32);  // index again, palette source set
  EXPECT_EQ(pc::in8(0x3C0), 0x32);
  EXPECT_EQ(vga().attribute().reg[0x13], 0x06);
  EXPECT_TRUE(vga().attribute().data_next);
  pc::in8(0x3DA);  // back to index
  EXPECT_FALSE(vga().attribute().data_next);
  pc::out8(0x3C0, 0x01);
  pc::out8(0x3C0, 0xFF);
  EXPECT_EQ(pc::in8(0x3C1), 0x3F) << "palette registers hold 6 bits";
  EXPECT_EQ(pc::in8(0x3C0) & 0x20, 0) << "index 01h written with the palette source clear";
  pc::out8(0x3C0, 0x15);  // no such register
  pc::out8(0x3C0, 0x77);
  EXPECT_EQ(pc::in8(0x3C1), 0xFF);
}

TEST_F(VgaRegisters, DacIndexStepsAfterTheThirdByteAndKeepsSixBits) {
  pc::out8(0x3C8, 0xFE);
  const uint8_t bytes[] = {1, 2, 3, 0x44, 0x45, 0xFF, 7, 8, 9};
  for (uint8_t b : bytes) pc::out8(0x3C9, b);
  EXPECT_EQ(pc::in8(0x3C8), 0x01) << "FEh, FFh, then wraps to 00h";
  EXPECT_EQ(pc::in8(0x3C7), 0x00) << "write state";
  pc::out8(0x3C7, 0xFE);
  EXPECT_EQ(pc::in8(0x3C7), 0x03) << "read state";
  const uint8_t expect[] = {1, 2, 3, 0x04, 0x05, 0x3F, 7, 8, 9};
  for (uint8_t e : expect) EXPECT_EQ(pc::in8(0x3C9), e);
  EXPECT_EQ(vga().dac_rgb(0xFF), 0x1014FFu) << "6-bit components widened to 8";
  // A new write index drops a partial entry.
  pc::out8(0x3C8, 0x10);
  pc::out8(0x3C9, 0x3F);
  pc::out8(0x3C8, 0x10);
  pc::out8(0x3C9, 0x01);
  pc::out8(0x3C9, 0x02);
  pc::out8(0x3C9, 0x03);
  EXPECT_EQ(vga().dac().rgb[0x30], 0x01);
  pc::out8(0x3C6, 0x0F);
  EXPECT_EQ(pc::in8(0x3C6), 0x0F);
}

TEST_F(VgaRegisters, MiscOutputSelectsColourOrMonoCrtcAddresses) {
  pc::out8(0x3C2, 0x66);  // I/O address select 0: mono
  EXPECT_EQ(pc::in8(0x3CC), 0x66);
  pc::out8(0x3B4, 0x13);
  pc::out8(0x3B5, 0x21);
  EXPECT_EQ(pc::in8(0x3B5), 0x21);
  EXPECT_EQ(pc::in8(0x3D5), 0xFF) << "colour CRTC port unmapped";
  pc::out8(0x3C2, 0x67);
  pc::out8(0x3D4, 0x13);
  EXPECT_EQ(pc::in8(0x3D5), 0x21);
}

// Feature Control is written at 3DAh with colour addressing, at 3BAh with
// mono, and read at 3CAh in both; the other address's write does nothing.
TEST_F(VgaRegisters, FeatureControlReadsBackWhatItsAddressWrote) {
  struct Case {
    uint8_t misc;
    uint16_t port;
    uint8_t value, read;
  };
  const Case cases[] = {
      {0x67, 0x3DA, 0x0B, 0x0B}, {0x67, 0x3DA, 0xFF, 0xFF}, {0x67, 0x3BA, 0x5A, 0xFF},
      {0x66, 0x3BA, 0x5A, 0x5A}, {0x66, 0x3DA, 0x03, 0x5A}, {0x66, 0x3CA, 0x00, 0x5A},
  };
  EXPECT_EQ(pc::in8(0x3CA), 0x00) << "power-on value";
  for (const Case& c : cases) {
    pc::out8(0x3C2, c.misc);
    pc::out8(c.port, c.value);
    EXPECT_EQ(pc::in8(0x3CA), c.read)
        << std::hex << "misc " << int{c.misc} << " port " << c.port << " value " << int{c.value};
  }
}

// Input Status 0: switch sense (bit 4) high, no retrace interrupt (bit 7),
// whatever the beam and the addressing.
TEST_F(VgaRegisters, InputStatus0ReadsSwitchSenseAndNoInterrupt) {
  set_mode(0x13);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pc::in8(0x3C2), 0x10);
    run_frames(1);
  }
  pc::out8(0x3C2, 0x62);
  EXPECT_EQ(pc::in8(0x3C2), 0x10);
  EXPECT_EQ(pc::in8(0x3CC), 0x62) << "Misc Output is still read at 3CCh";
}

TEST_F(VgaRegisters, UnmodelledPortsReadOpenBus) {
  const uint16_t ports[] = {0x3B0, 0x3BF, 0x3C3, 0x3CD, 0x3D0, 0x3DF};
  for (uint16_t port : ports) {
    pc::out8(port, 0x00);
    EXPECT_EQ(pc::in8(port), 0xFF) << std::hex << port;
  }
}

TEST_F(VgaRegisters, MemoryMapSelectsTheCpuWindow) {
  struct Case {
    uint8_t misc;
    uint32_t base, size;
  };
  const Case cases[] = {{0x00, 0xA0000, 0x20000},
                        {0x04, 0xA0000, 0x10000},
                        {0x08, 0xB0000, 0x8000},
                        {0x0C, 0xB8000, 0x8000}};
  set_unchained();
  for (const Case& c : cases) {
    gc(0x06, c.misc);
    EXPECT_EQ(vga().window_base(), c.base);
    EXPECT_EQ(vga().window_size(), c.size);
  }
  gc(0x06, 0x0C);  // B8000h: A000h is no longer the adapter's
  pc::poke8(0xA000, 0x0010, 0x55);
  EXPECT_EQ(word_at(0x0010), 0u);
  pc::poke8(0xB800, 0x0010, 0x55);
  EXPECT_EQ(word_at(0x0010), 0x55555555u);
  gc(0x06, 0x00);  // 128K at A0000h: B000h sees the planes again from 0
  EXPECT_EQ(pc::peek8(0xB000, 0x0010), 0x55);
}

}  // namespace
}  // namespace vga_test
