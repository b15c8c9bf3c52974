// A finished picture counts as showing one generation (and a frame that
// changed nothing keeps it) exactly when every one of its lines carries that
// generation, whatever order and generations the frame's batches came in,
// and whatever lines the picture kept from the frame before last; and a
// repeated row of a picture shown again is kept only where its memory is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine/access.h"
#include "pc/vga/scanout.h"

namespace {

using pc::vga::DisplaySetup;
using pc::vga::Format;

struct Batch {
  uint32_t from, to;
  uint64_t gen;
  uint32_t chars = 80;
};

// A frame's batches, then the picture finished at `lines` lines in
// generation `gen` (or, when not finished, the frame started over).
struct Frame {
  std::vector<Batch> batches;
  uint32_t lines = 40;
  uint64_t gen = 0;
  bool finished = true;
};

struct Case {
  const char* name;
  std::vector<Frame> frames;
  bool uniform;  // the last picture shows the last frame's generation throughout
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"OneBatch", {{{{0, 40, 5}}, 40, 5}}, true},
    {"TwoBatchesThatMeet", {{{{0, 10, 5}, {10, 40, 5}}, 40, 5}}, true},
    {"LowerBatchFirst", {{{{10, 40, 5}, {0, 10, 5}}, 40, 5}}, true},
    {"AGapFilledLast", {{{{0, 10, 5}, {20, 40, 5}, {10, 20, 5}}, 40, 5}}, true},
    {"AGapLeft", {{{{0, 10, 5}, {20, 40, 5}}, 40, 5}}, false},
    {"ABatchOfAnotherGeneration", {{{{0, 10, 5}, {10, 40, 6}}, 40, 6}}, false},
    {"ChangedAfterTheLastLine", {{{{0, 40, 5}}, 40, 6}}, false},
    {"LinesNeverDrawn", {{{{0, 30, 5}}, 40, 5}}, false},
    {"FewerLinesThanDrawn", {{{{0, 40, 5}}, 32, 5}}, true},
    {"MoreLinesThanDrawn", {{{{0, 40, 5}}, 48, 5}}, false},
    {"ANewWidthInTheFrame", {{{{0, 10, 5}, {10, 40, 5, 90}}, 40, 5}}, false},
    // The picture drawn two frames ago is drawn again: its other lines show
    // what they showed then.
    {"KeptLinesOfTheSameGeneration",
     {{{{0, 40, 5}}, 40, 5}, {{{0, 40, 5}}, 40, 5}, {{{0, 10, 5}}, 40, 5}},
     true},
    {"KeptLinesOfAnotherGeneration",
     {{{{0, 40, 4}}, 40, 4}, {{{0, 40, 5}}, 40, 5}, {{{0, 10, 5}}, 40, 5}},
     false},
    // A frame begun again (new timing): the lines drawn before stay, tagged
    // with the generation they were drawn in.
    {"StartedAgainInAnotherGeneration",
     {{{{0, 40, 5}}, 40, 5, false}, {{{0, 10, 6}}, 40, 6}},
     false},
    {"StartedAgainInTheSameGeneration",
     {{{{0, 40, 6}}, 40, 6, false}, {{{0, 10, 6}}, 40, 6}},
     true},
};

class ScanoutRepeat : public ::testing::TestWithParam<Case> {};

TEST_P(ScanoutRepeat, APictureShowsOneGenerationWhenEveryLineCarriesIt) {
  const Case& c = GetParam();
  std::vector<uint32_t> planes(0x10000, 0x04030201u);
  std::vector<uint32_t> rgb256(256);
  for (uint32_t i = 0; i < 256; ++i) rgb256[i] = i * 0x010101u;
  std::vector<uint64_t> blocks(pc::vga::kStampBlocks, 0);
  pc::vga::MemoryStamps stamps{blocks.data(), 1, 1, 1};
  pc::vga::Scanout scanout;
  uint32_t width = 0;
  for (const Frame& frame : c.frames) {
    scanout.begin_frame();
    for (const Batch& b : frame.batches) {
      DisplaySetup s;
      s.format = Format::Color256;
      s.chars = b.chars;
      s.width = b.chars * 4;
      s.lines = 40;
      s.row_advance = b.chars;
      s.address_shift = 0;
      s.rgb256 = rgb256.data();
      width = s.width;
      scanout.draw(s, planes.data(), b.from, b.to, b.gen, stamps);
      ++stamps.epoch;
    }
    if (frame.finished) scanout.finish(frame.lines, frame.gen);
  }
  const Frame& last = c.frames.back();
  const pc::vga::Picture& p = scanout.front();
  bool every = true;
  for (uint32_t n = 0; n < last.lines; ++n) every = every && p.tags[n].gen == last.gen;
  EXPECT_EQ(every, c.uniform) << "the lines' own tags";
  EXPECT_EQ(scanout.reusable(last.gen, width, last.lines), c.uniform);
}

// Lines 0 and 1 fetch the same words (a doubled row). In the picture that
// is shown again, line 0 was drawn after a store into those words and line 1
// before it: line 0 still holds, line 1 must not be kept as it was.
TEST(ScanoutRepeatedRow, IsKeptOnlyWhereItsOwnLineIsNoOlderThanTheMemory) {
  std::vector<uint32_t> planes(0x10000, 0x04030201u);
  std::vector<uint32_t> rgb256(256);
  for (uint32_t i = 0; i < 256; ++i) rgb256[i] = i * 0x010101u;
  DisplaySetup s;
  s.format = Format::Color256;
  s.chars = 80;
  s.width = 320;
  s.lines = 4;
  s.row_advance = 80;
  s.row_lines = 2;
  s.address_shift = 0;
  s.rgb256 = rgb256.data();
  std::vector<uint64_t> blocks(pc::vga::kStampBlocks, 0);
  // A new display generation each frame: only the memory decides.
  pc::vga::MemoryStamps stamps{blocks.data(), 1, 1, 1};
  pc::vga::Scanout scanout;
  const auto batch = [&](uint32_t from, uint32_t to, uint64_t gen) {
    scanout.draw(s, planes.data(), from, to, gen, stamps);
    ++stamps.epoch;
  };
  // Frame 1: lines 1-3, then a store into the row's words, then line 0.
  scanout.begin_frame();
  batch(1, 4, 1);
  planes[5] = 0x0A0B0C0Du;
  blocks[5 >> pc::vga::kStampShift] = stamps.epoch++;
  batch(0, 1, 2);
  scanout.finish(4, 2);
  // Frame 2 in the other picture; frame 3 back in the first one.
  for (const uint64_t gen : {3u, 4u}) {
    ++stamps.display;
    scanout.begin_frame();
    batch(0, 4, gen);
    scanout.finish(4, gen);
  }
  // What every line shows, drawn afresh.
  pc::vga::Scanout fresh;
  fresh.set_shortcuts(false, false, false, false);
  fresh.begin_frame();
  fresh.draw(s, planes.data(), 0, 4, 1, stamps);
  const pc::vga::Picture& want = fresh.finish(4, 1);
  const pc::vga::Picture& got = scanout.front();
  for (uint32_t n = 0; n < 4; ++n) {
    EXPECT_TRUE(std::equal(got.line(n), got.line(n) + s.width, want.line(n))) << "line " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, ScanoutRepeat, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
