// PCX decoding: plain and run-length data, padding columns, the uses the
// flags choose, and the palette conversion.
#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "pcx_rig.h"

using namespace wxl_test;

namespace {

// A 4 x 3 picture with 5 bytes per line (one padding column).
const std::vector<Bytes> kPicture = {{1, 2, 3, 200}, {5, 5, 5, 5}, {5, 9, 9, 7}};
// The middle padding byte is a 5 so that row 1, its padding and the first pixel of row 2 form one
// run of six.
const uint8_t kPadding[3] = {0xAB, 5, 0xAB};

// Each row of four pixels is followed by its padding byte, 15 bytes in all; run_length_data must
// expand to this same sequence.
Bytes plain_data() {
  Bytes d;
  for (int r = 0; r < 3; ++r) {
    d.insert(d.end(), kPicture[r].begin(), kPicture[r].end());
    d.push_back(kPadding[r]);
  }
  return d;
}

// A byte with both top bits set is a count in its low six bits, applied to the byte after it: C6h,
// 5 means six 5s. Unprotected, 200 = C8h would be taken as a run of eight.
Bytes run_length_data() {
  // 200 needs a run byte of its own; the run of six 5s crosses the padding
  // into the next row; C0h is a run of nothing.
  return {1, 2, 3, 0xC1, 200, 0xAB, 0xC6, 5, 0xC0, 0x33, 0xC2, 9, 7, 0xAB};
}

// The stored form has no padding, so the 4 x 3 picture takes 12 bytes, not 15.
Bytes flat_picture() {
  Bytes b;
  for (const Bytes& row : kPicture) b.insert(b.end(), row.begin(), row.end());
  return b;
}

class PcxTest : public ::testing::Test {
 protected:
  PcxRig rig_;
};

TEST_F(PcxTest, PlainAndRunLengthGiveTheSamePixels) {
  rig_.dir().write("plain.pcx", pcx_file(header_of(4, 3, 5, 0), plain_data()));
  rig_.dir().write("rle.pcx", pcx_file(header_of(4, 3, 5, 1), run_length_data()));
  rig_.dir().write("rle2.pcx", pcx_file(header_of(4, 3, 5, 2), run_length_data()));
  for (const char* name : {"plain.pcx", "rle.pcx", "rle2.pcx"}) {
    // Flag 1 draws, 2 stores in a buffer and 8 hands over the palette; they combine freely. The
    // last header argument is the encoding: 0 is plain, while 1 and 2 are both run-length.
    const PcxOutcome o = rig_.load(name, 1 | 2, 10, 20);
    EXPECT_EQ(o.result, 0) << name;
    EXPECT_EQ(o.width, 4);
    EXPECT_EQ(o.height, 3);
    ASSERT_FALSE(o.buffer.is_null()) << name;
    EXPECT_EQ(read_buffer(o.buffer, 12), flat_picture()) << name;
    EXPECT_EQ(drawn(o.screen, 10, 20, 4, 3), kPicture) << name;
    // The padding column is neither drawn nor stored.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(o.screen.at(14, 20 + r), kUnwritten) << name;
    EXPECT_EQ(o.screen.at(10, 23), kUnwritten) << name;
    EXPECT_EQ(o.heap_blocks, 1u);
    // The loader allocated this block and leaves it to the caller to free.
    pc::heap_free(o.buffer);
  }
}

TEST_F(PcxTest, PlainBytesFromC0UpAreOrdinaryPixels) {
  rig_.dir().write("p.pcx", pcx_file(header_of(3, 1, 3, 0), {0xC3, 0xFF, 0xC0}));
  const PcxOutcome o = rig_.load("p.pcx", 1);
  EXPECT_EQ(drawn(o.screen, 0, 0, 3, 1), (std::vector<Bytes>{{0xC3, 0xFF, 0xC0}}));
  // The palette follows straight after: the marker was the next byte.
  EXPECT_EQ(rig_.load("p.pcx", 8).palette, shifted(test_palette()));
}

TEST_F(PcxTest, XminOnlyEntersTheWidth) {
  // Width is xmax - xmin + 1 = 19 - 10 + 1 = 10, and height is -5 + 5 + 1 = 1. The picture still
  // lands at the caller's (3, 4): the header's origin does not shift it.
  PcxHeader h = header_of(1, 1, 10, 0);
  h.xmin = 10;
  h.xmax = 19;
  h.ymin = -5;
  h.ymax = -5;
  Bytes data(10);
  for (int i = 0; i < 10; ++i) data[i] = static_cast<uint8_t>(i + 1);
  rig_.dir().write("x.pcx", pcx_file(h, data));
  const PcxOutcome o = rig_.load("x.pcx", 1, 3, 4);
  EXPECT_EQ(o.width, 10);
  EXPECT_EQ(o.height, 1);
  EXPECT_EQ(drawn(o.screen, 3, 4, 10, 1), std::vector<Bytes>{data});
  EXPECT_EQ(o.screen.at(2, 4), kUnwritten);
}

TEST_F(PcxTest, FlagsZeroReadTheSizesAndChangeNothingElse) {
  rig_.dir().write("a.pcx", pcx_file(header_of(4, 3, 5, 1), run_length_data()));
  // With no flag set the header is still read, so a caller can learn the size first and provide a
  // buffer for a second call.
  const PcxOutcome o = rig_.load("a.pcx", 0);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.width, 4);
  EXPECT_EQ(o.height, 3);
  EXPECT_TRUE(o.buffer.is_null());
  EXPECT_EQ(o.screen.memory_writes, 0);
  EXPECT_EQ(o.palette, Bytes(768, 0xEE));
  EXPECT_EQ(o.heap_blocks, 0u);
}

TEST_F(PcxTest, DrawingClipsStoringDoesNot) {
  rig_.dir().write("a.pcx", pcx_file(header_of(4, 3, 5, 0), plain_data()));
  // The new limits cut off the left column, x = 10, and everything below row 20, while the buffer
  // must still receive all 12 pixels.
  clip_x1 = 11;
  clip_y2 = 20;
  const PcxOutcome o = rig_.load("a.pcx", 1 | 2, 10, 20);
  EXPECT_EQ(drawn(o.screen, 10, 20, 4, 2),
            (std::vector<Bytes>{{kUnwritten, 2, 3, 200}, Bytes(4, kUnwritten)}));
  EXPECT_EQ(read_buffer(o.buffer, 12), flat_picture());
}

TEST_F(PcxTest, CallersBufferIsFilledInPlace) {
  rig_.dir().write("a.pcx", pcx_file(header_of(4, 3, 5, 1), run_length_data()));
  // The pointer skips one byte of a 14-byte block, which leaves a guard byte on either side of the
  // 12 the picture needs; a write outside the range would change an EEh.
  const pc::FarPtr mine = make_buffer(Bytes(14, 0xEE)) + 1;
  const PcxOutcome o = rig_.load("a.pcx", 2, 0, 0, mine);
  EXPECT_EQ(o.buffer, mine);
  EXPECT_EQ(o.heap_blocks, 1u);  // only the caller's own block
  Bytes want = flat_picture();
  want.insert(want.begin(), 0xEE);
  want.push_back(0xEE);
  EXPECT_EQ(read_buffer(mine - 1, 14), want);
}

TEST_F(PcxTest, PaletteBytesAreShiftedToSixBits) {
  Bytes pal = test_palette();
  // Eight-bit components lose their low two bits: 255 becomes 63, 4 becomes 1 and 3 becomes 0.
  pal[0] = 255, pal[1] = 4, pal[2] = 3;
  rig_.dir().write("a.pcx", pcx_file(header_of(4, 3, 5, 1), run_length_data(), pal));
  const PcxOutcome o = rig_.load("a.pcx", 8);
  EXPECT_EQ(o.palette[0], 63);
  EXPECT_EQ(o.palette[1], 1);
  EXPECT_EQ(o.palette[2], 0);
  EXPECT_EQ(o.palette, shifted(pal));
}

TEST_F(PcxTest, MissingFileTouchesNothing) {
  // A null name is reported in the same way as a missing file, and the caller's width and height
  // keep their earlier contents.
  for (const char* name : {"none.pcx", static_cast<const char*>(nullptr)}) {
    const PcxOutcome o = rig_.load(name, 1 | 2 | 8);
    EXPECT_EQ(o.result, kPcxCannotOpen);
    EXPECT_EQ(o.width, kUntouched);
    EXPECT_EQ(o.height, kUntouched);
    EXPECT_TRUE(o.buffer.is_null());
    EXPECT_EQ(o.screen.memory_writes, 0);
    EXPECT_EQ(o.palette, Bytes(768, 0xEE));
  }
}

TEST(PcxAllocation, FailedAllocationStillDrawsAndHandsThePalette) {
  PcxRig rig(0);  // no far heap at all
  rig.dir().write("a.pcx", pcx_file(header_of(4, 3, 5, 0), plain_data()));
  pc::Trace trace;
  int16_t w = 0, h = 0;
  pc::FarPtr buffer;
  const pc::FarPtr pal(0x1000, 0x0100);  // program data, not the heap
  rig.machine().start_trace(&trace);
  // The call returns 0 although nothing could be stored. Only the null buffer reveals it, so a
  // caller that passes flag 2 has to test the pointer as well as the result.
  EXPECT_EQ(load_pcx("a.pcx", 0, 0, &w, &h, &buffer, pal, 1 | 2 | 8), 0);
  rig.machine().stop_trace();
  EXPECT_TRUE(buffer.is_null());
  TraceScreen s;
  // The screen is rebuilt from the recorded trace, which was stopped first so that it holds the
  // loader's traffic alone.
  s.replay(trace);
  EXPECT_EQ(drawn(s, 0, 0, 4, 3), kPicture);
  EXPECT_EQ(read_buffer(pal, 768), shifted(test_palette()));
}

}  // namespace
