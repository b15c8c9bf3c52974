// Pictures and PNG output: collapsing repeated rows, indexed or RGB PNGs
// that decode back to the picture, the pHYs aspect, square-pixel resampling.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "decode.h"
#include "host/picture.h"
#include "host/png_writer.h"
#include "run_wxl.h"

namespace {

// Follows a picture from the emulated card's frame to a PNG file and back. picture_from_frame
// turns scan lines into rows, index_colours looks for a palette, and aspect_ratio_units turns the
// pixel aspect into two whole numbers. The writer tests store made-up pictures from test_picture
// and decode the files again, so they compare pixels and not file bytes.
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
  // The same pixels with a repeat of 1 keep all four rows, although neighbours are equal:
  // row_repeat decides what is collapsed, not a comparison of rows.
  f.row_repeat = 1;
  p = host::picture_from_frame(f);
  EXPECT_EQ(p.height, 4);
  EXPECT_EQ(p.rgb.size(), 8u);
}

// A picture taken into a buffer that held another (larger, smaller), with
// plain copies or streaming stores, is the frame's rows as a new one takes
// them: odd widths (rows that start and end off 16-byte boundaries),
// repeats of 1 to 3 lines.
TEST(Picture, TakenIntoReusedBuffersAsIntoNewOnes) {
  struct Case {
    uint16_t width, lines, repeat;
  };
  // The first case shrinks a buffer of 1000 pixels to 3; the later ones grow it, up to 360 x 480.
  const Case cases[] = {{1, 3, 1}, {3, 4, 2}, {5, 6, 3}, {13, 8, 2}, {320, 400, 2}, {360, 480, 1}};
  // Room for the largest case plus the one pixel skipped below.
  std::vector<uint32_t> rgb(360 * 480 + 1);
  // The product is cut to 32 bits and shifted to leave a 24-bit colour. Scan lines differ even
  // within a repeat, so taking the wrong one of a group is noticed.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint32_t(i * 2654435761u) >> 8;
  host::Picture reused[2];  // plain, streaming: each case into the last case's buffer
  reused[0].rgb.assign(1000, 7);
  reused[1].rgb.assign(1000, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.lines));
    pc::Frame f;
    f.width = c.width;
    f.lines = c.lines;
    f.rgb = rgb.data() + 1;  // off the allocation's alignment
    f.row_repeat = c.repeat;
    std::vector<uint32_t> want;
    // The expected row y is the first scan line of its group. With width 5 and repeat 3, row 1
    // starts at pixel 1 * 3 * 5 = 15.
    for (size_t y = 0; y < size_t(c.lines / c.repeat); ++y) {
      for (size_t x = 0; x < c.width; ++x) want.push_back(f.rgb[y * c.repeat * c.width + x]);
    }
    EXPECT_EQ(host::picture_from_frame(f).rgb, want) << "new";
    for (int streaming = 0; streaming < 2; ++streaming) {
      host::Picture& p = reused[streaming];
      host::picture_from_frame(f, p, streaming == 1);
      EXPECT_EQ(p.width, c.width);
      EXPECT_EQ(p.height, c.lines / c.repeat);
      EXPECT_EQ(p.rgb, want) << (streaming == 1 ? "streaming" : "plain");
    }
  }
}

TEST(Picture, IndexesUpTo256Colours) {
  host::Picture p;
  p.width = 257;
  p.height = 1;
  // Entries 0 to 255 are the greys 0x000000 to 0xFFFFFF. Entry 256 wraps to 0x010100 and gets 7
  // added, giving 0x010107, which is no grey, so all 257 colours differ.
  for (uint32_t i = 0; i < 257; ++i)
    p.rgb.push_back(i * 0x010101u % 0x1000000u + (i > 255 ? 7 : 0));
  host::IndexedPicture ix;
  EXPECT_FALSE(host::index_colours(p, ix)) << "257 colours";
  p.rgb.pop_back();
  // Width goes down with the removed pixel, so that width times height still matches the pixel
  // count.
  p.width = 256;
  ASSERT_TRUE(host::index_colours(p, ix));
  EXPECT_EQ(ix.palette.size(), 256u);
  // Looks each pixel up through its index, so the order of the palette is left open.
  for (size_t i = 0; i < p.rgb.size(); ++i) EXPECT_EQ(ix.palette[ix.index[i]], p.rgb[i]);
}

TEST(Picture, AspectUnitsAreSmallFractions) {
  struct Case {
    double aspect;
    uint32_t x, y;
  };
  // The aspect is y divided by x: 0.625 is 5/8, which gives x = 8 and y = 5. Narrower pixels mean
  // more of them per unit across.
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
    // The multiplier is odd, so different values of i % colours stay different in the low 24 bits.
    // The picture has 1000 pixels, so up to 1000 colours all appear.
    p.rgb.push_back(static_cast<uint32_t>(i % colours) * 2654435761u & 0xFFFFFFu);
  }
  return p;
}

TEST(PngWriter, IndexedOrRgbDecodeBackToThePicture) {
  struct Case {
    int colours;
    int color_type;
  };
  // 256 is the most an 8-bit palette holds; 300 colours must fall back to RGB.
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
    // The picture's aspect of 5/6 is stored as 6 pixels per unit across and 5 down.
    EXPECT_EQ(d.per_unit_x, 6u);
    EXPECT_EQ(d.per_unit_y, 5u);
  }
}

TEST(PngWriter, NoOverwriteKeepsTheExistingFile) {
  const std::string path = host_test::make_temp_dir() + "/keep.png";
  std::string error;
  ASSERT_TRUE(host::write_png_file(path, test_picture(2), error));
  // The last argument refuses an existing file. The two pictures differ from the third pixel on,
  // so the decoded file shows which one is on disk.
  EXPECT_FALSE(host::write_png_file(path, test_picture(3), error, true));
  EXPECT_EQ(host_test::decode_png(path).picture.rgb, test_picture(2).rgb);
}

TEST(PngWriter, UnwritablePathIsAClearError) {
  std::string error;
  EXPECT_FALSE(host::write_png_file("/nonexistent-dir/x.png", test_picture(2), error));
  EXPECT_NE(error.find("cannot write '/nonexistent-dir/x.png'"), std::string::npos) << error;
}

}  // namespace
