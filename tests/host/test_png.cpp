// Pictures and PNG output: collapsing repeated rows, indexed or RGB PNGs
// that decode back to the picture, the pHYs aspect, square-pixel resampling.
#include <gtest/gtest.h>

#include <png.h>

#include "decode.h"
#include "host/picture.h"
#include "host/png_writer.h"
#include "run_wxl.h"

namespace {

TEST(Picture, CollapsesRepeatedRowsOnly) {
  // Four scan lines: rows repeated twice give two rows; no repeat keeps all.
  const uint32_t rgb[] = {1, 2, 1, 2, 3, 4, 3, 4};
  pc::Frame f;
  f.width = 2;
  f.lines = 4;
  f.rgb = rgb;
  f.row_repeat = 2;
  f.pixel_aspect = 0.5;
  host::Picture p = host::picture_from_frame(f);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.rgb, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(p.pixel_aspect, 0.5);
  f.row_repeat = 1;
  p = host::picture_from_frame(f);
  EXPECT_EQ(p.height, 4);
  EXPECT_EQ(p.rgb.size(), 8u);
}

TEST(Picture, IndexesUpTo256Colours) {
  host::Picture p;
  p.width = 257;
  p.height = 1;
  for (uint32_t i = 0; i < 257; ++i)
    p.rgb.push_back(i * 0x010101u % 0x1000000u + (i > 255 ? 7 : 0));
  host::IndexedPicture ix;
  EXPECT_FALSE(host::index_colours(p, ix)) << "257 colours";
  p.rgb.pop_back();
  p.width = 256;
  ASSERT_TRUE(host::index_colours(p, ix));
  EXPECT_EQ(ix.palette.size(), 256u);
  for (size_t i = 0; i < p.rgb.size(); ++i) EXPECT_EQ(ix.palette[ix.index[i]], p.rgb[i]);
}

TEST(Picture, AspectUnitsAreSmallFractions) {
  struct Case {
    double aspect;
    uint32_t x, y;
  };
  const Case cases[] = {{5.0 / 6.0, 6, 5}, {1.0, 1, 1}, {5.0 / 3.0, 3, 5}, {0.625, 8, 5}};
  for (const Case& c : cases) {
    uint32_t x = 0, y = 0;
    host::aspect_ratio_units(c.aspect, x, y);
    EXPECT_EQ(x, c.x) << c.aspect;
    EXPECT_EQ(y, c.y) << c.aspect;
  }
}

host::Picture test_picture(int colours) {
  host::Picture p;
  p.width = 40;
  p.height = 25;
  p.pixel_aspect = 5.0 / 6.0;
  for (int i = 0; i < 40 * 25; ++i) {
    p.rgb.push_back(static_cast<uint32_t>(i % colours) * 2654435761u & 0xFFFFFFu);
  }
  return p;
}

TEST(PngWriter, IndexedOrRgbDecodeBackToThePicture) {
  struct Case {
    int colours;
    int color_type;
  };
  const Case cases[] = {
      {16, PNG_COLOR_TYPE_PALETTE}, {256, PNG_COLOR_TYPE_PALETTE}, {300, PNG_COLOR_TYPE_RGB}};
  const std::string dir = host_test::make_temp_dir();
  for (const Case& c : cases) {
    const host::Picture p = test_picture(c.colours);
    const std::string path = dir + "/p" + std::to_string(c.colours) + ".png";
    std::string error;
    ASSERT_TRUE(host::write_png_file(path, p, error)) << error;
    const host_test::DecodedPng d = host_test::decode_png(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.color_type, c.color_type) << c.colours;
    if (c.color_type == PNG_COLOR_TYPE_PALETTE) {
      EXPECT_EQ(d.palette_size, c.colours);
    }
    EXPECT_EQ(d.picture.width, 40);
    EXPECT_EQ(d.picture.height, 25);
    EXPECT_EQ(d.picture.rgb, p.rgb) << c.colours;
    EXPECT_EQ(d.per_unit_x, 6u);
    EXPECT_EQ(d.per_unit_y, 5u);
  }
}

TEST(PngWriter, NoOverwriteKeepsTheExistingFile) {
  const std::string path = host_test::make_temp_dir() + "/keep.png";
  std::string error;
  ASSERT_TRUE(host::write_png_file(path, test_picture(2), error));
  EXPECT_FALSE(host::write_png_file(path, test_picture(3), error, true));
  EXPECT_EQ(host_test::decode_png(path).picture.rgb, test_picture(2).rgb);
}

TEST(PngWriter, UnwritablePathIsAClearError) {
  std::string error;
  EXPECT_FALSE(host::write_png_file("/nonexistent-dir/x.png", test_picture(2), error));
  EXPECT_NE(error.find("cannot write '/nonexistent-dir/x.png'"), std::string::npos) << error;
}

}  // namespace
