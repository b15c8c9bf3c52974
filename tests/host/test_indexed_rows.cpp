// Frames indexed straight into PNG rows (--frames-dir's path): the rows
// show the frame's picture as picture_from_frame collapses it, past 256
// colours indexing fails wherever the 257th appears, and the PNG made from
// the rows decodes back to the picture.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "decode.h"
#include "host/indexed_rows.h"
#include "host/picture.h"
#include "host/png_encoder.h"
#include "run_wxl.h"

namespace {

struct Shown {
  const char* name;
  uint16_t width;
  uint16_t lines;
  uint16_t row_repeat;
  std::vector<uint32_t> rgb;
};

pc::Frame frame_of(const Shown& s) {
  pc::Frame f;
  f.width = s.width;
  f.lines = s.lines;
  f.row_repeat = s.row_repeat;
  f.rgb = s.rgb.data();
  f.pixel_aspect = 5.0 / 6.0;
  return f;
}

// `lines` scan lines of `width` pixels, pixel (x, line) given by `colour`.
Shown shown(const char* name, uint16_t width, uint16_t lines, uint16_t repeat,
            uint32_t (*colour)(int x, int line)) {
  Shown s{name, width, lines, repeat, {}};
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < width; ++x) s.rgb.push_back(colour(x, y));
  }
  return s;
}

std::vector<Shown> frames() {
  return {
      // Each row twice: the rows are every other scan line.
      shown("doubled scan lines", 20, 8, 2,
            [](int x, int line) { return uint32_t(x / 4 + line / 2 * 3) * 0x040404u; }),
      // Eight pixels of one colour beside eight that change at each pixel,
      // and a tail shorter than eight.
      shown("flat, dithered and a tail", 21, 3, 1,
            [](int x, int line) {
              return x < 8 ? 0x102030u : uint32_t((x + line) % 2) * 0xFC0000u + 0x0000FCu;
            }),
      // Rows that repeat the one above, after a row that differs.
      shown("rows like the one above", 9, 6, 1,
            [](int x, int line) { return line < 2 ? 0x111111u : uint32_t(x == 0) * 0x00FF00u; }),
      shown("one pixel", 1, 1, 1, [](int, int) { return 0xABCDEFu; }),
      shown("one column", 1, 7, 1, [](int, int line) { return uint32_t(line % 3) * 0x300000u; }),
      // Uneven repeats stay at scan-line resolution.
      shown("no repeat", 8, 5, 1,
            [](int x, int line) { return uint32_t(x * line % 5) * 0x0C0C0Cu; }),
  };
}

TEST(IndexedRows, AFrameIndexesAsItsCollapsedPicture) {
  for (const Shown& s : frames()) {
    SCOPED_TRACE(s.name);
    const pc::Frame frame = frame_of(s);
    const host::Picture picture = host::picture_from_frame(frame);
    host::IndexedRows rows;
    // Memory reused from another frame's rows must not show through.
    rows.rows.assign(4096, 0xEE);
    rows.palette.assign(300, 7);
    ASSERT_TRUE(host::index_frame_rows(frame, rows));
    EXPECT_EQ(rows.width, picture.width);
    EXPECT_EQ(rows.height, picture.height);
    EXPECT_DOUBLE_EQ(rows.pixel_aspect, picture.pixel_aspect);
    ASSERT_EQ(rows.rows.size(), (size_t{picture.width} + 1) * picture.height);
    for (size_t y = 0; y < picture.height; ++y) {
      const uint8_t* row = rows.rows.data() + y * (picture.width + 1);
      EXPECT_EQ(row[0], 0) << "filter of row " << y;
      for (size_t x = 0; x < picture.width; ++x) {
        ASSERT_LT(row[1 + x], rows.palette.size());
        EXPECT_EQ(rows.palette[row[1 + x]], picture.rgb[y * picture.width + x]) << x << "," << y;
      }
    }
    // Each colour once, and the picture's rows give the same.
    for (size_t i = 0; i < rows.palette.size(); ++i) {
      for (size_t j = i + 1; j < rows.palette.size(); ++j)
        EXPECT_NE(rows.palette[i], rows.palette[j]);
    }
    host::IndexedRows from_picture;
    ASSERT_TRUE(host::index_picture_rows(picture, from_picture));
    EXPECT_TRUE(from_picture == rows);
  }
}

TEST(IndexedRows, FailsWhereverA257thColourAppears) {
  // 256 colours, then one more: at the end, inside eight pixels of one
  // colour, or as the tail of a row.
  struct Case {
    const char* name;
    uint16_t width;
    size_t at;  // where the 257th colour goes; SIZE_MAX: nowhere
    size_t run;
  };
  const Case cases[] = {
      {"256 colours", 64, SIZE_MAX, 0},
      {"last pixel", 64, 64 * 5 - 1, 1},
      {"eight of one colour", 64, 64 * 4 + 8, 8},
      {"a row's tail", 67, 67 * 4 + 64, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Picture p;
    p.width = c.width;
    p.height = 5;
    for (uint32_t i = 0; i < size_t{c.width} * 5; ++i) p.rgb.push_back(i % 256 * 0x010101u);
    for (size_t k = 0; k < c.run; ++k) p.rgb[c.at + k] = 0x123457u;
    host::IndexedRows rows;
    EXPECT_EQ(host::index_picture_rows(p, rows), c.at == SIZE_MAX);
  }
}

TEST(IndexedRows, TheTopByteOfAColourIsNoPartOfIt) {
  host::Picture p;
  p.width = 10;
  p.height = 1;
  p.rgb.assign(10, 0xFF123456u);
  p.rgb[9] = 0x00123456u;
  host::IndexedRows rows;
  ASSERT_TRUE(host::index_picture_rows(p, rows));
  EXPECT_EQ(rows.palette, (std::vector<uint32_t>{0x123456u}));
}

TEST(PngEncoder, IndexedRowsDecodeBackToTheirPicture) {
  const std::string dir = host_test::make_temp_dir();
  for (const Shown& s : frames()) {
    SCOPED_TRACE(s.name);
    const pc::Frame frame = frame_of(s);
    host::IndexedRows rows;
    ASSERT_TRUE(host::index_frame_rows(frame, rows));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(host::png_indexed_bytes(rows, bytes, error)) << error;
    const std::string path = dir + "/frame.png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const host_test::DecodedPng d = host_test::decode_png(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.color_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(d.picture.rgb, host::picture_from_frame(frame).rgb);
    EXPECT_EQ(d.per_unit_x, 6u);
    EXPECT_EQ(d.per_unit_y, 5u);
    // The picture's own fast file is these bytes.
    std::vector<uint8_t> from_picture;
    ASSERT_TRUE(host::png_frame_bytes(host::picture_from_frame(frame), from_picture, error));
    EXPECT_EQ(from_picture, bytes);
  }
}

TEST(PngEncoder, RefusesIndexedRowsNotOfTheirShape) {
  host::IndexedRows good;
  good.width = 3;
  good.height = 2;
  good.palette = {0x010203u};
  good.rows.assign(8, 0);
  struct Case {
    const char* name;
    void (*spoil)(host::IndexedRows&);
  };
  const Case cases[] = {
      {"no width", [](host::IndexedRows& r) { r.width = 0; }},
      {"no height", [](host::IndexedRows& r) { r.height = 0; }},
      {"a byte short", [](host::IndexedRows& r) { r.rows.pop_back(); }},
      {"no palette", [](host::IndexedRows& r) { r.palette.clear(); }},
      {"257 colours", [](host::IndexedRows& r) { r.palette.resize(257); }},
  };
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(host::png_indexed_bytes(good, bytes, error));
  for (const Case& c : cases) {
    host::IndexedRows rows = good;
    c.spoil(rows);
    bytes = {1, 2, 3};
    EXPECT_FALSE(host::png_indexed_bytes(rows, bytes, error)) << c.name;
    EXPECT_EQ(error, "no picture to write") << c.name;
    EXPECT_TRUE(bytes.empty()) << c.name;
  }
}

}  // namespace
