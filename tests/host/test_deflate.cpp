// Our own zlib streams and PNG files, read back by the reference decoders
// (zlib's inflate, libpng): every kind of input the encoder meets, from
// empty to many blocks, long runs, the farthest distance and skewed counts
// that need length-limited codes.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decode.h"
#include "host/deflate.h"
#include "host/picture.h"
#include "host/png_encoder.h"
#include "run_wxl.h"

namespace {

// A fixed generator, so that every run tests the same bytes.
struct Lcg {
  uint32_t state = 12345;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  }
};

std::vector<uint8_t> inflated(const std::vector<uint8_t>& stream, size_t expected) {
  std::vector<uint8_t> out(expected + 16);
  uLongf size = static_cast<uLongf>(out.size());
  const int result =
      uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(result, Z_OK);
  out.resize(result == Z_OK ? size : 0);
  return out;
}

TEST(Deflate, ZlibInflatesEveryKindOfInputBackExactly) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {42}});
  cases.push_back({"two bytes", {7, 7}});
  // Runs and repeats that end in the last eight bytes, where the fast
  // stream looks for no matches.
  for (size_t n : {size_t{5}, size_t{8}, size_t{9}, size_t{12}, size_t{17}}) {
    cases.push_back({"short run", std::vector<uint8_t>(n, 0x5A)});
  }
  cases.push_back(
      {"period 3, 19 bytes", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1}});
  // Runs far longer than the longest match (258).
  const std::vector<uint8_t> long_run(100000, 0xAB);
  cases.push_back({"one long run", long_run});
  Lcg lcg;
  // Many blocks of literals: nothing repeats.
  std::vector<uint8_t> noise(200000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(lcg.next());
  cases.push_back({"noise", noise});
  // Repeats exactly at the farthest distance, and one byte beyond it.
  for (size_t period : {size_t{32768}, size_t{32769}}) {
    std::vector<uint8_t> far(period * 3);
    for (size_t i = 0; i < period; ++i) far[i] = static_cast<uint8_t>(lcg.next());
    for (size_t i = period; i < far.size(); ++i) far[i] = far[i - period];
    cases.push_back({period == 32768 ? "period 32768" : "period 32769", far});
  }
  // Few symbols, most of them one.
  std::vector<uint8_t> skewed;
  uint32_t a = 1, b = 1;
  for (int symbol = 0; symbol < 24; ++symbol) {
    for (uint32_t k = 0; k < a; ++k) skewed.push_back(static_cast<uint8_t>(symbol * 10));
    const uint32_t c = a + b;
    a = b;
    b = c;
  }
  // Shuffled, so that matches do not hide the skew.
  for (size_t i = skewed.size() - 1; i > 0; --i) std::swap(skewed[i], skewed[lcg.next() % (i + 1)]);
  cases.push_back({"skewed counts", skewed});
  // Rows of a picture: short runs and repeats one row back.
  std::vector<uint8_t> rows;
  for (int y = 0; y < 200; ++y) {
    rows.push_back(0);
    for (int x = 0; x < 320; ++x) rows.push_back(static_cast<uint8_t>((x / 7 + y / 5) % 16));
  }
  cases.push_back({"picture rows", rows});

  // Rows of five kinds, each repeated three times: the row above matches
  // where the rows are given as 322 bytes (the fast stream's candidate a
  // row back), earlier rows further back; given as 321, that candidate is
  // never right.
  std::vector<uint8_t> striped;
  for (int y = 0; y < 300; ++y) {
    striped.push_back(0);
    for (int x = 0; x < 321; ++x) {
      striped.push_back(static_cast<uint8_t>((x * 7 + (y / 3) % 5 * 13) % 251));
    }
  }
  cases.push_back({"rows repeated in threes", striped});

  // The thorough stream, and the fast one with and without a row.
  struct Compressor {
    const char* name;
    void (*compress)(const std::vector<uint8_t>& data, std::vector<uint8_t>& out);
  };
  const Compressor compressors[] = {
      {"thorough", [](const std::vector<uint8_t>& d,
                      std::vector<uint8_t>& out) { host::zlib_compress(d.data(), d.size(), out); }},
      {"fast, rows of 322",
       [](const std::vector<uint8_t>& d, std::vector<uint8_t>& out) {
         host::zlib_compress_fast(d.data(), d.size(), 322, out);
       }},
      {"fast, rows of 321",
       [](const std::vector<uint8_t>& d, std::vector<uint8_t>& out) {
         host::zlib_compress_fast(d.data(), d.size(), 321, out);
       }},
      // Rows as long as the window: a block can fill before the first row ends.
      {"fast, rows of 32768",
       [](const std::vector<uint8_t>& d, std::vector<uint8_t>& out) {
         host::zlib_compress_fast(d.data(), d.size(), 32768, out);
       }},
      {"fast, no rows",
       [](const std::vector<uint8_t>& d, std::vector<uint8_t>& out) {
         host::zlib_compress_fast(d.data(), d.size(), 0, out);
       }},
  };
  for (const Compressor& z : compressors) {
    SCOPED_TRACE(z.name);
    for (const Case& c : cases) {
      std::vector<uint8_t> stream;
      z.compress(c.data, stream);
      EXPECT_EQ(inflated(stream, c.data.size()), c.data) << c.name;
      EXPECT_EQ(stream[0], 0x78) << c.name;
      EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0) << c.name;
    }
    // Runs and repeats compress; noise grows by little.
    std::vector<uint8_t> run_stream, noise_stream, striped_stream;
    z.compress(long_run, run_stream);
    z.compress(noise, noise_stream);
    z.compress(striped, striped_stream);
    EXPECT_LT(run_stream.size(), 1000u);
    EXPECT_LT(noise_stream.size(), noise.size() + noise.size() / 50);
    EXPECT_LT(striped_stream.size(), striped.size() / 20);
  }
}

TEST(Deflate, CodeLengthsStayWithinTheLimitAndFillTheCodeSpace) {
  struct Case {
    const char* name;
    std::vector<uint32_t> counts;
    int limit;
  };
  // Counts growing as Fibonacci numbers make a Huffman tree as deep as
  // they are many: deeper than the 15 bits (7 for the code-length code)
  // deflate allows.
  std::vector<uint32_t> fibonacci{1, 1};
  while (fibonacci.size() < 30) fibonacci.push_back(fibonacci.end()[-1] + fibonacci.end()[-2]);
  std::vector<uint32_t> fib19(fibonacci.begin(), fibonacci.begin() + 19);
  std::vector<uint32_t> sparse(286, 0);
  sparse[3] = 5;
  sparse[200] = 1;
  const Case cases[] = {
      {"fibonacci, 15 bits", fibonacci, 15},
      {"fibonacci, 7 bits", fib19, 7},
      {"equal", std::vector<uint32_t>(286, 9), 15},
      {"two used", sparse, 15},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> lengths = host::huffman_code_lengths(c.counts, c.limit);
    ASSERT_EQ(lengths.size(), c.counts.size()) << c.name;
    // Kraft: the codes fill the space of `limit`-bit codes exactly.
    uint64_t space = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
      EXPECT_EQ(lengths[i] == 0, c.counts[i] == 0) << c.name << " symbol " << i;
      EXPECT_LE(lengths[i], c.limit) << c.name;
      if (lengths[i] != 0) space += uint64_t{1} << (c.limit - lengths[i]);
    }
    EXPECT_EQ(space, uint64_t{1} << c.limit) << c.name;
  }
  // Unlimited, the Fibonacci tree is 29 deep: the limit did the work.
  EXPECT_EQ(host::huffman_code_lengths(fibonacci, 64)[0], 29);
}

TEST(Deflate, Adler32MatchesZlibAcrossItsReductionRuns) {
  Lcg lcg;
  std::vector<uint8_t> data(20000);
  for (uint8_t& b : data) b = static_cast<uint8_t>(lcg.next() | 0xF0);
  // Sizes about the 16-byte blocks and the runs between reductions.
  for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{5551},
                      size_t{5552}, size_t{5553}, size_t{5568}, data.size()}) {
    EXPECT_EQ(host::adler32(1, data.data(), size), adler32(1, data.data(), static_cast<uInt>(size)))
        << size;
  }
  // Continued from a checksum, from an odd place; and every byte 255, the
  // largest sums.
  const uint32_t head = host::adler32(1, data.data(), 7);
  EXPECT_EQ(host::adler32(head, data.data() + 7, 12000), adler32(1, data.data(), 12007));
  const std::vector<uint8_t> full(20000, 0xFF);
  EXPECT_EQ(host::adler32(1, full.data(), full.size()),
            adler32(1, full.data(), static_cast<uInt>(full.size())));
}

host::Picture picture_of(uint16_t w, uint16_t h, uint32_t (*colour)(int x, int y)) {
  host::Picture p;
  p.width = w;
  p.height = h;
  p.pixel_aspect = 5.0 / 6.0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) p.rgb.push_back(colour(x, y));
  }
  return p;
}

TEST(PngEncoder, LibpngReadsBackEveryShapeAndColourCount) {
  struct Case {
    const char* name;
    host::Picture picture;
    int color_type;
  };
  const Case cases[] = {
      {"1x1", picture_of(1, 1, [](int, int) { return 0x123456u; }), PNG_COLOR_TYPE_PALETTE},
      {"menu-like",
       picture_of(320, 200, [](int x, int y) { return ((x / 8 + y / 10) % 16) * 0x0F0F0Fu; }),
       PNG_COLOR_TYPE_PALETTE},
      {"one column", picture_of(1, 480, [](int, int y) { return uint32_t(y % 3) * 0x500000u; }),
       PNG_COLOR_TYPE_PALETTE},
      // Past 256 colours: RGB, each row behind its own filter.
      {"gradient",
       picture_of(1280, 720,
                  [](int x, int y) {
                    return uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8 |
                           uint32_t((x + y) % 256);
                  }),
       PNG_COLOR_TYPE_RGB},
      // 256 colours in the first rows, a 257th in the last one.
      {"257th colour at the end",
       picture_of(
           64, 9,
           [](int x, int y) { return y < 8 ? uint32_t(y % 4 * 64 + x) * 0x010101u : 0xFEDCBAu; }),
       PNG_COLOR_TYPE_RGB},
      {"256 colours",
       picture_of(256, 3, [](int x, int y) { return uint32_t((x + y) % 256) * 0x010101u; }),
       PNG_COLOR_TYPE_PALETTE},
  };
  const std::string dir = host_test::make_temp_dir();
  // The screenshots' thorough encoder and the frames' fast one.
  using Encoder = bool (*)(const host::Picture&, std::vector<uint8_t>&, std::string&);
  for (const Encoder encode : {Encoder{host::png_file_bytes}, Encoder{host::png_frame_bytes}})
    for (const Case& c : cases) {
      std::vector<uint8_t> bytes;
      std::string error;
      ASSERT_TRUE(encode(c.picture, bytes, error)) << error;
      const std::string path = dir + "/" + c.name + ".png";
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      const host_test::DecodedPng d = host_test::decode_png(path);
      ASSERT_TRUE(d.ok) << c.name;
      EXPECT_EQ(d.color_type, c.color_type) << c.name;
      EXPECT_EQ(d.picture.width, c.picture.width) << c.name;
      EXPECT_EQ(d.picture.height, c.picture.height) << c.name;
      EXPECT_EQ(d.picture.rgb, c.picture.rgb) << c.name;
      EXPECT_EQ(d.per_unit_x, 6u) << c.name;
      EXPECT_EQ(d.per_unit_y, 5u) << c.name;
      // The same picture, the same bytes.
      std::vector<uint8_t> again;
      ASSERT_TRUE(encode(c.picture, again, error));
      EXPECT_EQ(again, bytes) << c.name;
    }
}

TEST(PngEncoder, RefusesAPictureWithoutPixels) {
  using Encoder = bool (*)(const host::Picture&, std::vector<uint8_t>&, std::string&);
  for (const Encoder encode : {Encoder{host::png_file_bytes}, Encoder{host::png_frame_bytes}}) {
    host::Picture empty;
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(encode(empty, bytes, error));
    EXPECT_EQ(error, "no picture to write");
    EXPECT_TRUE(bytes.empty());
    // Fewer pixels than its size says.
    host::Picture short_one = picture_of(4, 4, [](int, int) { return 0u; });
    short_one.rgb.pop_back();
    EXPECT_FALSE(encode(short_one, bytes, error));
  }
}

TEST(PngEncoder, Crc32IsThePngCheck) {
  // The CRC of "IEND", as every PNG file's last four bytes carry it.
  const uint8_t iend[] = {'I', 'E', 'N', 'D'};
  EXPECT_EQ(host::crc32(0, iend, 4), 0xAE426082u);
  // Eight bytes at a time and the bytes left over, against zlib's, from
  // every start and length up to a few words, and continued.
  std::vector<uint8_t> data(64);
  Lcg lcg;
  for (uint8_t& b : data) b = static_cast<uint8_t>(lcg.next());
  for (size_t start = 0; start < 9; ++start) {
    for (size_t size = 0; start + size <= data.size(); ++size) {
      EXPECT_EQ(host::crc32(0, data.data() + start, size),
                crc32(0, data.data() + start, static_cast<uInt>(size)))
          << start << " " << size;
    }
  }
  EXPECT_EQ(host::crc32(host::crc32(0, data.data(), 13), data.data() + 13, 51),
            crc32(0, data.data(), 64));
}

}  // namespace
