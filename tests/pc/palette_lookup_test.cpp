// The 256-colour look-up: every path (the portable loop, the vector kernel,
// the one chosen at run time) gives each pixel its table entry, for every
// length up to a few vector turns and a full line, from any source and
// destination offset, and writes nothing past the line's ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pc/vga/palette_lookup.h"

namespace {

using pc::vga::PaletteBytes;

struct Path {
  const char* name;
  void (*run)(const uint32_t* rgb, const PaletteBytes& split, const uint8_t* in, size_t count,
              uint32_t* out);
  bool needs_vector;
};

const Path kPaths[] = {
    {"Scalar",
     [](const uint32_t* rgb, const PaletteBytes&, const uint8_t* in, size_t count, uint32_t* out) {
       pc::vga::lookup_palette_scalar(rgb, in, count, out);
     },
     false},
    {"Avx512",
     [](const uint32_t*, const PaletteBytes& split, const uint8_t* in, size_t count,
        uint32_t* out) { pc::vga::lookup_palette_avx512(split, in, count, out); },
     true},
    {"Chosen",
     [](const uint32_t* rgb, const PaletteBytes& split, const uint8_t* in, size_t count,
        uint32_t* out) { pc::vga::lookup_palette(rgb, &split, in, count, out); },
     false},
};

void PrintTo(const Path& p, std::ostream* os) {
  *os << p.name;
}

// Index bytes from a random word each.
enum class Bytes { Random, EveryValue, Bit7Set, Bit7Clear };

struct Pattern {
  const char* name;
  Bytes bytes;
  bool top_byte;  // the table's entries use their top byte too (the DAC's never do)
};

const Pattern kPatterns[] = {
    {"random bytes", Bytes::Random, true},
    {"every value in turn, shuffled", Bytes::EveryValue, true},
    {"bit 7 set", Bytes::Bit7Set, false},
    {"bit 7 clear", Bytes::Bit7Clear, true},
};

std::vector<uint8_t> make_bytes(Bytes kind, size_t n, std::mt19937& rng) {
  std::vector<uint8_t> v(n);
  std::vector<uint8_t> values(256);
  for (uint32_t i = 0; i < 256; ++i) values[i] = static_cast<uint8_t>(i);
  std::shuffle(values.begin(), values.end(), rng);
  for (size_t k = 0; k < n; ++k) {
    const auto r = static_cast<uint8_t>(rng());
    switch (kind) {
      case Bytes::Random: v[k] = r; break;
      case Bytes::EveryValue: v[k] = values[k % 256]; break;
      case Bytes::Bit7Set: v[k] = static_cast<uint8_t>(r | 0x80u); break;
      case Bytes::Bit7Clear: v[k] = static_cast<uint8_t>(r & 0x7Fu); break;
    }
  }
  return v;
}

class PaletteLookup : public ::testing::TestWithParam<Path> {};

TEST_P(PaletteLookup, EveryPixelIsItsTableEntry) {
  const Path& path = GetParam();
  if (path.needs_vector && !pc::vga::palette_vector_supported()) {
    GTEST_SKIP() << "this CPU lacks AVX-512 VBMI";
  }
  std::mt19937 rng(20261220);
  // Lengths 0-200 cover every tail after 0-3 whole turns of 64; 2304 is the
  // widest line.
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 200; ++n) lengths.push_back(n);
  lengths.push_back(2304);
  constexpr uint32_t kGuard = 0xDEADBEEFu;
  constexpr size_t kSlack = 32;
  for (const Pattern& pattern : kPatterns) {
    std::vector<uint32_t> rgb(256);
    for (uint32_t& e : rgb) e = static_cast<uint32_t>(rng()) & (pattern.top_byte ? ~0u : 0xFFFFFFu);
    PaletteBytes split;
    split.split(rgb.data());
    for (const size_t n : lengths) {
      for (const size_t from : {0, 1, 3, 63}) {
        const std::vector<uint8_t> in = make_bytes(pattern.bytes, from + n, rng);
        for (const size_t to : {0, 1, 15}) {
          std::vector<uint32_t> out(to + n + kSlack, kGuard);
          path.run(rgb.data(), split, in.data() + from, n, out.data() + to);
          SCOPED_TRACE(std::string(pattern.name) + ", " + std::to_string(n) + " pixels from byte " +
                       std::to_string(from) + " to pixel " + std::to_string(to));
          for (size_t k = 0; k < to; ++k) ASSERT_EQ(out[k], kGuard) << "before the line: " << k;
          for (size_t k = 0; k < n; ++k) {
            ASSERT_EQ(out[to + k], rgb[in[from + k]])
                << "pixel " << k << ", byte " << +in[from + k];
          }
          for (size_t k = to + n; k < out.size(); ++k) {
            ASSERT_EQ(out[k], kGuard) << "after the line: " << k - to - n;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, PaletteLookup, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<Path>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
