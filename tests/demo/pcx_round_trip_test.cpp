// The PCX writer that makes the program's pictures against the library's
// loader: what the writer encodes, load_pcx gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script_host.h"
#include "tools/pcx_writer.h"

namespace {

// Rows that exercise each encoding: a run longer than 63 of a colour that
// needs the run flag, single bytes of C0h and above among plain ones, a
// ramp across the byte range, and a run of 64 (63 and a lone 255) before a
// colour below C0h. Odd widths add the pad byte at each line's end.
tools::Picture test_picture(int width, int height) {
  tools::Picture p(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int v = 0;
      switch (y % 4) {
        case 0: v = 200; break;
        case 1: v = x % 3 == 0 ? 192 + x % 64 : x % 192; break;
        case 2: v = (x * 7 + y) & 0xFF; break;
        default: v = x < 64 ? 255 : 63; break;
      }
      p.at(x, y) = static_cast<uint8_t>(v);
    }
  }
  for (int i = 0; i < 256; ++i) p.set_colour(i, i % 64, (i * 7) % 64, 63 - i % 64);
  return p;
}

bool contains(const std::vector<uint8_t>& bytes, std::vector<uint8_t> run) {
  return std::search(bytes.begin(), bytes.end(), run.begin(), run.end()) != bytes.end();
}

struct Size {
  int width, height;
};

TEST(PcxRoundTrip, LoaderGivesBackThePixelsAndPaletteTheWriterEncoded) {
  for (const Size size : {Size{67, 5}, Size{1, 4}, Size{129, 4}, Size{200, 9}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const tools::Picture picture = test_picture(size.width, size.height);
    const std::vector<uint8_t> encoded = tools::encode_pcx(picture);
    // Wide pictures hold a full run: 63 pixels of colour 200.
    if (size.width > 63) {
      ASSERT_TRUE(contains(encoded, {0xFF, 200}));
    }
    ASSERT_EQ(encoded[encoded.size() - 769], 0x0C);  // the palette marker

    const demo_test::TempDir dir;
    std::string error;
    ASSERT_TRUE(tools::write_pcx(dir.path() + "/round.pcx", picture, &error)) << error;
    const demo_test::LoadedPicture loaded = demo_test::load_picture(dir.path(), "round.pcx");
    ASSERT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.width, size.width);
    EXPECT_EQ(loaded.height, size.height);
    ASSERT_EQ(loaded.pixels.size(), picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      ASSERT_EQ(loaded.pixels[i], picture.pixels[i])
          << "pixel " << i % static_cast<size_t>(size.width) << ","
          << i / static_cast<size_t>(size.width);
    }
    // The loader hands the palette back shifted right by 2: the writer's
    // 0-63 entries exactly.
    EXPECT_EQ(loaded.palette, std::vector<uint8_t>(picture.palette.begin(), picture.palette.end()));
    EXPECT_EQ(loaded.blocks_left, 0u);
  }
}

}  // namespace
