// --frames-dir's writer: every frame's file decodes to that frame, a repeated
// frame's file is the one before byte for byte, and a file that cannot be
// written ends the writing with a message that names it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decode.h"
#include "host/frame_writer.h"
#include "host/picture.h"
#include "run_wxl.h"

namespace {

// Gives an empty string for a file that does not open, so two missing files would compare equal;
// the test below decodes the files before it compares their bytes.
std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Shown {
  std::vector<uint32_t> rgb;
  bool repeats;
};

// The frame borrows the pixels of `s`, twelve of them for 4x3. A temporary passed here lives only
// to the end of the full expression, so the tests rely on add() being done with the pixels when it
// returns.
pc::Frame frame_of(const Shown& s, uint64_t number) {
  pc::Frame f;
  f.width = 4;
  f.lines = 3;
  f.rgb = s.rgb.data();
  f.number = number;
  f.repeats = s.repeats;
  return f;
}

TEST(FrameWriter, EveryFileDecodesToItsFrameAndARepeatIsTheFileBefore) {
  const std::vector<uint32_t> a(12, 0x102030), b = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFFFFFF};
  // Frames 2 and 4 repeat the frame before; frame 6 says it repeats, but the
  // writer was not given frame 5, so it is written from its own picture.
  const std::vector<Shown> shown = {{a, false}, {b, false}, {b, true}, {a, false},
                                    {a, true},  {b, false}, {b, true}};
  const std::string dir = host_test::make_temp_dir();
  {
    host::FrameWriter writer(dir, nullptr, 3);
    for (size_t k = 0; k < shown.size(); ++k) {
      // The skipped frame still uses up its number, so the writer sees 4 and then 6. The last
      // picture it was given is `a` while frame 6 shows `b`: copying the file before would decode
      // to the wrong picture.
      if (k == 5) continue;
      ASSERT_TRUE(writer.add(frame_of(shown[k], k), k));
    }
    ASSERT_TRUE(writer.finish()) << writer.error();
  }
  // A repeated frame still gets a file of its own: seven frames less the skipped one make six
  // files.
  ASSERT_EQ(host_test::list_dir(dir).size(), shown.size() - 1);
  for (size_t k = 0; k < shown.size(); ++k) {
    if (k == 5) continue;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06zu.png", k);
    const host_test::DecodedPng png = host_test::decode_png(dir + name);
    ASSERT_TRUE(png.ok) << name;
    EXPECT_EQ(png.picture.rgb, host::picture_from_frame(frame_of(shown[k], k)).rgb) << name;
  }
  EXPECT_EQ(bytes_of(dir + "/frame-000002.png"), bytes_of(dir + "/frame-000001.png"));
  EXPECT_EQ(bytes_of(dir + "/frame-000004.png"), bytes_of(dir + "/frame-000003.png"));
}

TEST(FrameWriter, AFrameOfManyColoursOrShapedIsWrittenAsItsPicture) {
  // 300 colours: no palette. Then, through a shape, the picture it makes.
  std::vector<uint32_t> many(300);
  // An odd factor modulo 2^24 gives each i its own colour even after the product wraps: i = 255
  // gives 0x0100FD. 300 distinct colours are more than the 256 a PNG palette holds.
  for (uint32_t i = 0; i < many.size(); ++i) many[i] = (i * 0x010203u) & 0xFFFFFFu;
  pc::Frame f;
  f.width = 20;
  f.lines = 15;
  f.rgb = many.data();
  const auto mirrored = [](const host::Picture& p) {
    host::Picture m = p;
    for (size_t y = 0; y < p.height; ++y) {
      for (size_t x = 0; x < p.width; ++x)
        m.rgb[y * p.width + x] = p.rgb[y * p.width + (p.width - 1 - x)];
    }
    return m;
  };
  const std::string dir = host_test::make_temp_dir();
  {
    host::FrameWriter plain(dir, nullptr, 2);
    ASSERT_TRUE(plain.add(f, 0));
    ASSERT_TRUE(plain.finish()) << plain.error();
    // Shares the directory with the finished writer; index 1 keeps its file apart from
    // frame-000000.png.
    host::FrameWriter shaped(dir, mirrored, 2);
    const std::vector<uint32_t> few = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(shaped.add(frame_of({few, false}, 1), 1));
    ASSERT_TRUE(shaped.finish()) << shaped.error();
  }
  const host_test::DecodedPng rgb = host_test::decode_png(dir + "/frame-000000.png");
  ASSERT_TRUE(rgb.ok);
  EXPECT_EQ(rgb.palette_size, 0);
  EXPECT_EQ(rgb.picture.rgb, many);
  const host_test::DecodedPng shaped = host_test::decode_png(dir + "/frame-000001.png");
  ASSERT_TRUE(shaped.ok);
  EXPECT_EQ(shaped.picture.rgb, (std::vector<uint32_t>{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}));
}

TEST(FrameWriter, FramesOfChangingSizesEachDecodeToTheirOwnPicture) {
  // Enough frames for rows' memory to serve later frames of other sizes,
  // and a count that leaves frames queued for finish() to hand out.
  const uint16_t sizes[][2] = {{20, 15}, {6, 2}, {33, 9}};
  // Owns the pixels the frames point into, so it has to outlive the calls to add().
  std::vector<std::vector<uint32_t>> pixels;
  std::vector<pc::Frame> frames;
  for (uint32_t k = 0; k < 41; ++k) {
    const uint16_t w = sizes[k % 3][0], h = sizes[k % 3][1];
    pixels.emplace_back(size_t{w} * h);
    // Frames of one size are a multiple of 3 apart, so their patterns differ unless they are 39
    // apart, and a mixed-up picture shows. The largest value, 12 * 0x0A0B0C = 0x788490, stays
    // within 24 bits.
    for (uint32_t i = 0; i < pixels.back().size(); ++i)
      pixels.back()[i] = (i * 7 + k) % 13 * 0x0A0B0Cu;
  }
  for (uint32_t k = 0; k < 41; ++k) {
    pc::Frame f;
    f.width = sizes[k % 3][0];
    f.lines = sizes[k % 3][1];
    f.rgb = pixels[k].data();
    frames.push_back(f);
  }
  const std::string dir = host_test::make_temp_dir();
  {
    host::FrameWriter writer(dir, nullptr, 3);
    // These frames leave `number` unset, so the file names checked below come from the second
    // argument.
    for (uint64_t k = 0; k < frames.size(); ++k) ASSERT_TRUE(writer.add(frames[k], k));
    ASSERT_TRUE(writer.finish()) << writer.error();
    EXPECT_EQ(host_test::list_dir(dir).size(), frames.size());
  }
  for (size_t k = 0; k < frames.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06zu.png", k);
    const host_test::DecodedPng png = host_test::decode_png(dir + name);
    ASSERT_TRUE(png.ok) << name;
    EXPECT_EQ(png.picture.rgb, pixels[k]) << name;
  }
}

TEST(FrameWriter, AFileThatCannotBeWrittenStopsTheWriting) {
  const std::vector<uint32_t> a(12, 7);
  const std::string dir = host_test::make_temp_dir() + "/missing";
  host::FrameWriter writer(dir, nullptr, 2);
  bool added = true;
  // Some frames may be accepted before the failure shows, so the loop stops at the first refusal
  // but does not require one; finish() has to report it either way.
  for (uint64_t k = 0; k < 200 && added; ++k) added = writer.add(frame_of({a, false}, k), k);
  EXPECT_FALSE(writer.finish());
  // The frame number is left out of the search, as any of the frames may be the one named.
  EXPECT_NE(writer.error().find(dir + "/frame-"), std::string::npos) << writer.error();
  EXPECT_FALSE(writer.add(frame_of({a, false}, 500), 500));
}

}  // namespace
