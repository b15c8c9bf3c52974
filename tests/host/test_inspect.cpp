// The inspector's core: register texts decoded from register values, the
// marks of the memory view, and the state it takes frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/inspect/inspector.h"
#include "host/inspect/memory_view.h"
#include "host/inspect/register_text.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "pc/vga/ports.h"

namespace {

using host::inspect::Registers;

// Mode 13h from the BIOS, then unchained as the library does it: 320x200,
// 80 bytes a row, each row on two scan lines.
void set_unchained() {
  // AH is 0 (set mode) and AL is 13h. This must come first, as a mode set loads the registers that
  // the writes below change.
  pc::Regs r;
  r.ax = 0x13;
  pc::video_bios(r);
  // A 16-bit write puts the low byte in the index port and the high byte in the data port after
  // it. 0604h thus stores 06h in Sequencer register 4, Memory Mode, with chain-4 off.
  pc::out16(pc::vga::kSeqIndex, 0x0604);
  // CRTC register 14h becomes 0, which ends doubleword addressing, and register 17h becomes E3h,
  // which selects byte mode. Both are needed for 80 consecutive bytes a row in each plane.
  pc::out16(pc::vga::kCrtcIndex, 0x0014);
  pc::out16(pc::vga::kCrtcIndex, 0xE317);
}

// Empty bus counts and fresh totals: the state describes the machine as it stands, with no traffic
// from earlier frames.
host::inspect::State state_of(pc::Machine& m) {
  host::inspect::Totals totals;
  host::inspect::State s;
  host::inspect::capture(m, pc::BusCounts{}, totals, s);
  return s;
}

// The machine lives only as long as this call, and the tests then change the returned state
// freely. The scope comes before the port writes and the BIOS call, which name no machine
// themselves.
host::inspect::State unchained_state(bool chained = false) {
  pc::Machine m;
  pc::MachineScope scope(m);
  if (chained) {
    pc::Regs r;
    r.ax = 0x13;
    pc::video_bios(r);
  } else {
    set_unchained();
  }
  return state_of(m);
}

// With no earlier registers to compare, only the texts matter here and no line is marked as
// changed.
std::vector<std::string> texts(const Registers& r) {
  std::vector<std::string> out;
  for (const auto& line : host::inspect::describe_registers(r, nullptr)) out.push_back(line.text);
  return out;
}

// `set` changes a few registers of the unchained base state, and `expected` must equal one whole
// line of the description, not just a part of it.
struct TextCase {
  const char* what;
  std::function<void(Registers&)> set;
  const char* expected;  // one of the lines
};

TEST(InspectorRegisterTexts, DecodeTheFieldsOfEachRegister) {
  using Seq = pc::vga::SeqReg;
  using Crtc = pc::vga::CrtcReg;
  using Gc = pc::vga::GcReg;
  using Attr = pc::vga::AttrReg;
  const TextCase cases[] = {
      {"Map Mask, two planes", [](Registers& r) { r.seq[Seq::MapMask] = 0x05; },
       "Map Mask 0101 planes 0,2"},
      {"Map Mask, one plane", [](Registers& r) { r.seq[Seq::MapMask] = 0x08; },
       "Map Mask 1000 plane 3"},
      {"Map Mask, none", [](Registers& r) { r.seq[Seq::MapMask] = 0x00; },
       "Map Mask 0000 no planes"},
      {"unchained memory", [](Registers&) {}, "Memory Mode 06h unchained"},
      {"chain-4", [](Registers& r) { r.seq[Seq::MemoryMode] = 0x0E; }, "Memory Mode 0Eh chain-4"},
      {"screen off", [](Registers& r) { r.seq[Seq::ClockingMode] = 0x21; },
       "Clocking Mode 21h 8-dot chars, screen off"},
      {"Start Address at page 1, shown",
       [](Registers& r) {
         // 3E80h is 16000 = 200 rows of 80 bytes, the size of one page. The address in use,
         // shown_start, is kept apart from the registers, so a case sets both when they should
         // agree.
         r.crtc[Crtc::StartAddressHigh] = 0x3E;
         r.crtc[Crtc::StartAddressLow] = 0x80;
         r.shown_start = 0x3E80;
       },
       "Start Address 3E80h = page 1"},
      {"Start Address written, page 0 still shown",
       [](Registers& r) {
         // 7D00h is 32000, two pages. shown_start stays 0, as when a program has written a new
         // address that the display has not yet taken up.
         r.crtc[Crtc::StartAddressHigh] = 0x7D;
         r.crtc[Crtc::StartAddressLow] = 0x00;
       },
       "Start Address 7D00h = page 2, shown 0000h = page 0"},
      {"Start Address inside a page (scrolling)",
       [](Registers& r) {
         // A5h is 165 = 2 x 80 + 5. The high byte stays 0 from the base state.
         r.crtc[Crtc::StartAddressLow] = 0xA5;
         r.shown_start = 0xA5;
       },
       "Start Address 00A5h = row 2 + 5"},
      {"Offset, byte mode", [](Registers&) {}, "Offset 28h = 80 bytes a row"},
      {"Offset, doubleword mode (mode 13h)",
       [](Registers& r) { r.crtc[Crtc::UnderlineLocation] = 0x40; },
       "Offset 28h = 80 doublewords a row"},
      {"Line Compare from three registers",
       [](Registers& r) {
         // Bits 0 to 7 are 2Bh = 43, bit 8 is Overflow bit 4 (set) and bit 9 is Maximum Scan Line
         // bit 6 (cleared): 256 + 43 = 299. The other bits of the two shared registers are kept.
         r.crtc[Crtc::LineCompare] = 0x2B;
         r.crtc[Crtc::Overflow] = static_cast<uint8_t>(r.crtc[Crtc::Overflow] | 0x10);
         r.crtc[Crtc::MaximumScanLine] =
             static_cast<uint8_t>(r.crtc[Crtc::MaximumScanLine] & ~0x40);
       },
       "Line Compare 299 = split at line 300"},
      {"Line Compare past the picture", [](Registers&) {}, "Line Compare 1023 = no split"},
      {"Vertical Total with both overflow bits",
       [](Registers& r) {
         // Overflow bit 5 is bit 9 of the total and bit 0 is its bit 8: 20h gives 512 + 0 + 11 =
         // 523. The register holds the number of lines less two, hence 525.
         r.crtc[Crtc::VerticalTotal] = 0x0B;
         r.crtc[Crtc::Overflow] = 0x20;
       },
       "Vertical Total 523 = 525 lines"},
      {"scan doubling", [](Registers& r) { r.crtc[Crtc::MaximumScanLine] = 0x80; },
       "Maximum Scan Line 80h 1 line a row, doubled"},
      {"write mode 1", [](Registers& r) { r.gc[Gc::GraphicsMode] = 0x41; },
       "Graphics Mode 41h write mode 1, read mode 0, 256-colour shift"},
      {"read mode 1, odd/even", [](Registers& r) { r.gc[Gc::GraphicsMode] = 0x18; },
       "Graphics Mode 18h write mode 0, read mode 1, odd/even"},
      {"rotate and XOR", [](Registers& r) { r.gc[Gc::DataRotate] = 0x1B; },
       "Data Rotate 1Bh rotate 3, XOR"},
      {"Bit Mask", [](Registers& r) { r.gc[Gc::BitMask] = 0x81; }, "Bit Mask 81h 10000001"},
      {"memory window", [](Registers& r) { r.gc[Gc::Miscellaneous] = 0x0E; },
       "Miscellaneous 0Eh text, B8000h 32K"},
      {"panning in 256 colours counts two a pixel",
       [](Registers& r) { r.attr[Attr::HorizontalPixelPanning] = 6; },
       "Horizontal Pixel Panning 6 = 3 pixels"},
      {"Mode Control with panning split", [](Registers& r) { r.attr[Attr::ModeControl] = 0x61; },
       "Mode Control 61h graphics, 256 colours, no panning below split"},
      {"palette to the CPU, flip-flop at data",
       [](Registers& r) {
         // Bit 5 of the index is clear, which hands the palette to the CPU and blanks the screen.
         // The flip-flop is a separate field, since the index value does not show it.
         r.attr_index = 0x10;
         r.attr_data_next = true;
       },
       "Index 10h palette to CPU (black), next 3C0h write: data"},
      {"480-line sync, 28 MHz clock", [](Registers& r) { r.misc = 0xE7; },
       "Misc Output E7h CRTC 3D4h, 28.322 MHz, 480 lines"},
      {"DAC entry in progress",
       [](Registers& r) {
         r.dac_write_index = 17;
         r.dac_write_phase = 2;
       },
       "Write Index 17, 2 of 3 bytes"},
  };
  // Read once and copied for each case, so that no change carries over into the next.
  const Registers base = unchained_state().regs;
  for (const TextCase& c : cases) {
    Registers r = base;
    c.set(r);
    const std::vector<std::string> lines = texts(r);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end())
        << c.what << ": no line \"" << c.expected << "\"";
  }
}

TEST(InspectorRegisterTexts, MarkExactlyTheLinesWhoseValueChanged) {
  const Registers before = unchained_state().regs;
  // Collects the texts of the marked lines against `before`. It also checks that the number of
  // lines stays the same, so a line keeps its place from frame to frame.
  const auto changed = [&](const Registers& now) {
    std::vector<std::string> out;
    const auto lines = host::inspect::describe_registers(now, &before);
    EXPECT_EQ(lines.size(), texts(before).size()) << "the same lines every frame";
    for (const auto& l : lines) {
      if (l.changed) out.push_back(l.text);
    }
    return out;
  };
  EXPECT_TRUE(changed(before).empty());
  Registers r = before;
  r.seq[pc::vga::SeqReg::MapMask] = 0x02;
  EXPECT_EQ(changed(r), std::vector<std::string>{"Map Mask 0010 plane 1"});
  // Overflow bit 4 is Line Compare bit 8: both lines show it.
  r = before;
  // Flipping one bit takes Line Compare from 1023 to 767. The other fields that share Overflow
  // keep their values, and their lines must stay unmarked.
  r.crtc[pc::vga::CrtcReg::Overflow] =
      static_cast<uint8_t>(r.crtc[pc::vga::CrtcReg::Overflow] ^ 0x10);
  const std::vector<std::string> overflow = changed(r);
  ASSERT_EQ(overflow.size(), 2u);
  EXPECT_EQ(overflow[0].rfind("Overflow", 0), 0u);
  EXPECT_EQ(overflow[1].rfind("Line Compare", 0), 0u);
  // No frame before: nothing marked.
  for (const auto& l : host::inspect::describe_registers(r, nullptr)) EXPECT_FALSE(l.changed);
}

// The marks of the memory view, found by colour in a view of black memory.
struct Box {
  // The corners start inside out, so the first pixel found sets all four. An untouched Box means
  // that the colour was not found, which is what {} stands for in the cases.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  // Tells an outline from a filled area with the same corners: 1036 pixels against 64000 for
  // 320x200.
  int count = 0;
  bool operator==(const Box&) const = default;
};
// Works because the memory is black: a pixel of the mark's colour can then come only from the
// mark.
Box marks(const host::inspect::MemoryView& v, uint32_t colour) {
  Box b;
  for (uint32_t y = 0; y < v.height; ++y) {
    for (uint32_t x = 0; x < v.width; ++x) {
      if (v.rgb[size_t{y} * v.width + x] != colour) continue;
      b.x0 = std::min(b.x0, int(x));
      b.y0 = std::min(b.y0, int(y));
      b.x1 = std::max(b.x1, int(x));
      b.y1 = std::max(b.y1, int(y));
      ++b.count;
    }
  }
  return b;
}
// Lets a failed EXPECT_EQ print the corners and the count instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ") " << b.count
           << " pixels";
}

struct MarkCase {
  const char* what;
  bool chained;
  // An address within a plane, so one page is 3E80h and not 64000.
  uint32_t start;
  uint32_t line_compare;  // 1023: none
  uint8_t panning;
  uint8_t attr_mode;  // attribute Mode Control
  host::inspect::MemoryLayout layout;
  Box window;
  Box split;
};

TEST(InspectorMemoryView, FramesTheDisplayedWindowAndTheSplit) {
  using host::inspect::MemoryLayout;
  // A 320x200 outline has 2 x 320 + 2 x 198 pixels.
  const MarkCase cases[] = {
      {"page 0", false, 0, 1023, 0, 0x41, MemoryLayout::Pixels, {0, 0, 319, 199, 1036}, {}},
      {"page 1", false, 0x3E80, 1023, 0, 0x41, MemoryLayout::Pixels, {0, 200, 319, 399, 1036}, {}},
      {"page 3, the last whole one",
       false,
       3 * 0x3E80,
       1023,
       0,
       0x41,
       MemoryLayout::Pixels,
       {0, 600, 319, 799, 1036},
       {}},
      // Scan line 200 is row 100: the window is 100 rows high, the split
      // shows memory from offset 0 below it.
      {"split under page 1",
       false,
       0x3E80,
       199,
       0,
       0x41,
       MemoryLayout::Pixels,
       {0, 200, 319, 299, 2 * 320 + 2 * 98},
       {0, 0, 319, 99, 2 * 320 + 2 * 98}},
      // Each plane's 80 bytes a row: four outlines 80 wide, side by side.
      {"four planes, page 1",
       false,
       0x3E80,
       1023,
       0,
       0x41,
       MemoryLayout::Planes,
       {0, 200, 319, 399, 4 * (2 * 80 + 2 * 198)},
       {}},
      // Chain-4: CPU bytes in a row of 320, page 0 only.
      {"mode 13h", true, 0, 1023, 0, 0x41, MemoryLayout::Pixels, {0, 0, 319, 199, 1036}, {}},
  };
  for (const MarkCase& c : cases) {
    // A fresh state for each case, as the registers below are changed in place.
    host::inspect::State s = unchained_state(c.chained);
    Registers& r = s.regs;
    r.crtc[pc::vga::CrtcReg::StartAddressHigh] = static_cast<uint8_t>(c.start >> 8);
    r.crtc[pc::vga::CrtcReg::StartAddressLow] = static_cast<uint8_t>(c.start);
    // The displayed address is set along with the registers, as if the new start had already taken
    // effect.
    r.shown_start = c.start;
    // The ten bits go to three registers. For 199 (C7h) bits 8 and 9 are 0 and both shared bits
    // are cleared; for 1023 the low byte is FFh and both are set.
    r.crtc[pc::vga::CrtcReg::LineCompare] = static_cast<uint8_t>(c.line_compare);
    uint8_t& of = r.crtc[pc::vga::CrtcReg::Overflow];
    of = static_cast<uint8_t>((of & ~0x10) | ((c.line_compare >> 4) & 0x10));
    uint8_t& msl = r.crtc[pc::vga::CrtcReg::MaximumScanLine];
    // Bit 9 shifted right by 3 lands on bit 6; the rest of the register, with the scan lines per
    // row, is kept.
    msl = static_cast<uint8_t>((msl & ~0x40) | ((c.line_compare >> 3) & 0x40));
    r.attr[pc::vga::AttrReg::HorizontalPixelPanning] = c.panning;
    r.attr[pc::vga::AttrReg::ModeControl] = c.attr_mode;
    const host::inspect::MemoryView v = host::inspect::draw_memory(s, c.layout);
    EXPECT_EQ(marks(v, host::inspect::kWindowMark), c.window) << c.what;
    EXPECT_EQ(marks(v, host::inspect::kSplitMark), c.split) << c.what;
  }
}

TEST(InspectorMemoryView, PanningMovesTheWindowByWholePixelsIntoTheNextRow) {
  host::inspect::State s = unchained_state();
  // In 256 colours the panning counts two for each pixel.
  s.regs.attr[pc::vga::AttrReg::HorizontalPixelPanning] = 2;  // one pixel
  const host::inspect::MemoryView v =
      host::inspect::draw_memory(s, host::inspect::MemoryLayout::Pixels);
  const auto marked = [&](uint32_t x, uint32_t y) {
    return v.rgb[size_t{y} * v.width + x] == host::inspect::kWindowMark;
  };
  // The window starts at x = 1 and is still 320 pixels wide, so its right edge wraps to x = 0 one
  // row further down. (0,0) lies before the first pixel and stays unmarked.
  EXPECT_FALSE(marked(0, 0));
  EXPECT_TRUE(marked(1, 100)) << "the left edge one pixel in";
  // The last pixel of a row is the first byte of the next memory row.
  EXPECT_TRUE(marked(0, 101));
  EXPECT_FALSE(marked(319, 100));
  // The bottom row, 199, starts at (1,199) and ends at (0,200), so (1,200) is already outside.
  EXPECT_TRUE(marked(0, 200)) << "the bottom row's last pixel";
  EXPECT_FALSE(marked(1, 200));
  EXPECT_EQ(v.width, 320u);
  // 65536 / 80 is 819.2, rounded up to 820 rows.
  EXPECT_EQ(v.height, 820u) << "64 KiB in rows of 80 bytes, the last row partly";
}

TEST(InspectorMemoryView, DrawsEachPlaneByteThroughTheDac) {
  pc::Machine m;
  pc::MachineScope scope(m);
  set_unchained();
  // Plane 2, offset 81: row 1, pixel 4 x 1 + 2.
  pc::out16(pc::vga::kSeqIndex, 0x0402);
  // The Map Mask is 4, so the byte goes to plane 2 alone. Offset 81 is 1 x 80 + 1: row 1, byte 1.
  pc::poke8(0xA000, 81, 9);
  pc::out8(pc::vga::kDacWriteIndex, 9);
  // The DAC takes red, green and blue in turn, 6 bits each; 63 becomes FFh, so entry 9 shows as
  // FF00FFh.
  for (int v : {63, 0, 63}) pc::out8(pc::vga::kDacData, static_cast<uint8_t>(v));
  const host::inspect::State s = state_of(m);
  const auto pixels = host::inspect::draw_memory(s, host::inspect::MemoryLayout::Pixels);
  EXPECT_EQ(pixels.rgb[1 * 320 + 6], 0xFF00FFu);
  // Pixel 5 is the same byte of plane 1, which the mask left alone, so it keeps colour 0.
  EXPECT_EQ(pixels.rgb[1 * 320 + 5], s.dac_rgb[0]);
  const auto planes = host::inspect::draw_memory(s, host::inspect::MemoryLayout::Planes);
  // Each plane's block is 80 wide, so plane 2 starts at x = 160.
  EXPECT_EQ(planes.rgb[1 * 320 + 2 * 80 + 1], 0xFF00FFu) << "plane 2's block, byte 1";
}

// Counts every frame's state the way a front end does.
class Following : public pc::Host {
 public:
  host::inspect::Inspector inspector;
  // A plain function pointer: a lambda given here cannot capture, which is why the test keeps its
  // first frame number in a static.
  void (*during)(uint64_t frame) = nullptr;
  // The state is saved before `during` runs, so what `during` writes belongs to the next frame's
  // traffic, not to this one's.
  void frame(pc::Machine& m, const pc::Frame& f) override {
    inspector.on_frame(m, f);
    states.push_back(inspector.state());
    numbers.push_back(f.number);
    had_before.push_back(inspector.before() != nullptr);
    if (during != nullptr) during(f.number);
  }
  // Nothing presses keys here, so a program that waits for one ends the machine.
  void wait_key(pc::Machine& m) override { m.power_off(); }
  void console_output(std::string_view) override {}
  std::vector<host::inspect::State> states;
  std::vector<uint64_t> numbers;  // the frames' own
  std::vector<bool> had_before;
};

TEST(Inspector, TakesEachFramesTrafficAndDacWrites) {
  pc::Machine m;
  pc::MachineScope scope(m);
  set_unchained();
  Following host;
  m.set_host(&host);
  host.inspector.follow(m);
  // After frame 1: DAC entry 200 written and 3 bytes stored, then nothing.
  static uint64_t first_number;
  // Read before any frame is delivered, so `during` can pick one frame by its number.
  first_number = m.vga.frame_count();
  host.during = [](uint64_t n) {
    // Acts once, after the second saved state. The writes must show in states[2] and be gone again
    // from states[3].
    if (n != first_number + 1) return;
    pc::out8(pc::vga::kDacWriteIndex, 200);
    for (int i = 0; i < 3; ++i) pc::out8(pc::vga::kDacData, 10);
    pc::poke8(0xA000, 0, 1);
    pc::poke16(0xA000, 2, 1);
  };
  const uint64_t first = m.frames_delivered();
  while (m.frames_delivered() < first + 4) m.idle_until(m.vga.next_retrace());
  // Mid-frame, the frame is the one the beam draws: the number its
  // delivery will carry.
  m.idle_until(m.vga.next_frame_start() + m.vga.timing().span(10));
  // Takes the picture as far as the beam has drawn it and passes it on as a step would, without a
  // delivered frame.
  std::vector<uint32_t> picture;
  uint32_t width = 0, lines = 0;
  m.vga.picture_at_beam(picture, width, lines);
  host.inspector.on_step(m, picture.data(), width, lines);
  const uint64_t drawing = host.inspector.state().frame;
  // Read the state first, then stop following, and only then take the host away, since it holds
  // the inspector.
  host.inspector.stop(m);
  m.set_host(nullptr);
  ASSERT_EQ(host.states.size(), 4u);
  // Each frame is numbered as delivered (and as --frame-hashes numbers it).
  for (size_t i = 0; i < host.states.size(); ++i) {
    EXPECT_EQ(host.states[i].frame, host.numbers[i]) << i;
  }
  EXPECT_EQ(drawing, host.numbers[3] + 1);
  EXPECT_FALSE(host.had_before[0]);
  EXPECT_TRUE(host.had_before[1]);
  const auto& written = host.states[2];
  // One write of the DAC index and three of its data.
  EXPECT_EQ(written.port_writes, 4u);
  // One byte from poke8 and two from poke16. The count is of bytes the CPU stores, not of planes
  // written.
  EXPECT_EQ(written.vram_bytes, 3u);
  EXPECT_TRUE(written.dac_written[200]);
  // Exactly one entry is marked, so the three data bytes must not spill over into entry 201.
  EXPECT_EQ(std::count(written.dac_written.begin(), written.dac_written.end(), true), 1);
  const auto& quiet = host.states[3];
  // Traffic is counted per frame: a frame with no writes reports zero, not a running sum.
  EXPECT_EQ(quiet.port_writes, 0u);
  EXPECT_EQ(quiet.vram_bytes, 0u);
  EXPECT_FALSE(quiet.dac_written[200]);
  // At the delivery the beam is at the start of the vertical retrace.
  EXPECT_EQ(quiet.beam_line, m.vga.timing().retrace_start);
  EXPECT_NE(quiet.status & pc::vga::kStatusRetrace, 0);
}

}  // namespace

namespace {

// The view drawn frame after frame, only the parts that changed drawn
// again, is the view drawn whole: memory stored, a DAC entry written, the
// Start Address moved, the picture changed, and frames with nothing new.
TEST(Inspector, DrawsEachFrameAsAWholeViewWouldShowIt) {
  pc::Machine m;
  pc::MachineScope scope(m);
  set_unchained();
  // Draws inside the frame callback and changes the machine only afterwards, so each change is
  // first seen by the next frame's partial drawing.
  struct Changer : pc::Host {
    host::inspect::Inspector inspector;
    int mismatches = 0;
    int frames = 0;
    void frame(pc::Machine& machine, const pc::Frame& f) override {
      inspector.on_frame(machine, f);
      // Copied, because the later calls to draw would replace a canvas held by reference.
      const host::inspect::Canvas partly = inspector.draw();
      // Another size first: the next view is drawn whole.
      inspector.draw(640, 360);
      // The first drawing builds on the frame before, this one starts afresh after the change of
      // size. Any pixel that differs means that a changed part was not drawn again.
      if (!(inspector.draw().rgb == partly.rgb)) ++mismatches;
      // The periods 2, 3 and 5 give frames with one change, with several, and with none, such as
      // 1, 7, 11 and 13.
      const int n = frames++;
      if (n % 2 == 0) pc::poke8(0xA000, static_cast<uint16_t>(n * 97), static_cast<uint8_t>(n));
      if (n % 3 == 0) {
        pc::out8(pc::vga::kDacWriteIndex, static_cast<uint8_t>(n));
        // The last n is 15, so the values reach at most 15 + 40 = 55 and stay within the DAC's 6
        // bits.
        for (int i = 0; i < 3; ++i) pc::out8(pc::vga::kDacData, static_cast<uint8_t>(n + i * 20));
      }
      if (n % 5 == 0) {
        // The low byte picks CRTC register 0Ch, Start Address High, and the high byte is its
        // value. For n = 5, 400 is 190h, so 01h is stored and the start moves to 0100h.
        pc::out16(pc::vga::kCrtcIndex, static_cast<uint16_t>(((n * 80) & 0xFF00) | 0x0C));
      }
    }
    void wait_key(pc::Machine& machine) override { machine.power_off(); }
    void console_output(std::string_view) override {}
  } host;
  m.set_host(&host);
  host.inspector.follow(m);
  while (host.frames < 16) m.idle_until(m.vga.next_retrace());
  // Stop while the host is still attached: both it and the inspector inside it are destroyed
  // before the machine.
  host.inspector.stop(m);
  m.set_host(nullptr);
  EXPECT_EQ(host.mismatches, 0) << "of " << host.frames << " frames";
}

}  // namespace
