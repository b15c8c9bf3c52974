// The GIF LZW encoder against a plain greedy encoder and a decoder written
// here from the format's rules: the same bytes, and the indices back, for
// inputs that reach its shortcuts (long runs of one index), clear codes and
// every code size; and the renamed output equal to encoding renamed indices.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "host/gif_lzw.h"

namespace {

// Packs codes LSB first into sub-blocks, as the format stores them.
class BitWriter {
 public:
  void put(uint32_t code, uint32_t bits) {
    for (uint32_t b = 0; b < bits; ++b) {
      if (fill_ == 0) bytes_.push_back(0);
      bytes_.back() = static_cast<uint8_t>(bytes_.back() | (((code >> b) & 1) << fill_));
      fill_ = (fill_ + 1) % 8;
    }
  }
  std::vector<uint8_t> blocks(uint32_t min) const {
    std::vector<uint8_t> out = {static_cast<uint8_t>(min)};
    for (size_t i = 0; i < bytes_.size(); i += 255) {
      const size_t n = std::min<size_t>(255, bytes_.size() - i);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(i),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t fill_ = 0;
};

// The longest string in the table at each step, a clear code when the
// table is full, widths growing as a decoder's do.
std::vector<uint8_t> reference_encode(const std::vector<uint8_t>& in, uint32_t min) {
  const uint32_t clear = 1u << min;
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
  uint32_t next = clear + 2, bits = min + 1;
  BitWriter w;
  w.put(clear, bits);
  if (!in.empty()) {
    uint32_t prefix = in[0];
    for (size_t i = 1; i < in.size(); ++i) {
      const auto found = table.find({prefix, in[i]});
      if (found != table.end()) {
        prefix = found->second;
        continue;
      }
      w.put(prefix, bits);
      if (next < 4096) {
        table[{prefix, in[i]}] = next++;
        if (next > (1u << bits) && bits < 12) ++bits;
      } else {
        w.put(clear, bits);
        table.clear();
        next = clear + 2;
        bits = min + 1;
      }
      prefix = in[i];
    }
    w.put(prefix, bits);
  }
  w.put(clear + 1, bits);
  return w.blocks(min);
}

// Decodes image data back to indices; false on any fault.
bool decode(const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
  out.clear();
  if (data.empty()) return false;
  const uint32_t min = data[0], clear = 1u << min;
  std::vector<uint8_t> bytes;
  size_t at = 1;
  while (at < data.size() && data[at] != 0) {
    const size_t n = data[at];
    if (at + 1 + n > data.size()) return false;
    bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                 data.begin() + static_cast<std::ptrdiff_t>(at + 1 + n));
    at += 1 + n;
  }
  if (at + 1 != data.size()) return false;  // exactly one terminator at the end
  std::vector<std::vector<uint8_t>> table;
  uint32_t bits = min + 1;
  size_t bit = 0;
  int prev = -1;
  for (;;) {
    if (bit + bits > bytes.size() * 8) return false;
    uint32_t code = 0;
    for (uint32_t b = 0; b < bits; ++b, ++bit) code |= ((bytes[bit / 8] >> (bit % 8)) & 1u) << b;
    if (code == clear) {
      table.assign(clear + 2, {});
      for (uint32_t i = 0; i < clear; ++i) table[i] = {static_cast<uint8_t>(i)};
      bits = min + 1;
      prev = -1;
      continue;
    }
    if (code == clear + 1) return true;
    if (table.empty()) return false;
    std::vector<uint8_t> entry;
    if (code < table.size() && (code < clear || code > clear + 1)) {
      entry = table[code];
    } else if (code == table.size() && prev >= 0) {
      entry = table[size_t(prev)];
      entry.push_back(entry[0]);
    } else {
      return false;
    }
    if (prev >= 0 && table.size() < 4096) {
      std::vector<uint8_t> added = table[size_t(prev)];
      added.push_back(entry[0]);
      table.push_back(added);
      if (table.size() == (size_t{1} << bits) && bits < 12) ++bits;
    }
    out.insert(out.end(), entry.begin(), entry.end());
    prev = static_cast<int>(code);
  }
}

// Indices below 2^min from a fixed rule: runs of `run` (1 = none) of
// values that step by a large odd number.
std::vector<uint8_t> made(size_t count, uint32_t min, size_t run) {
  std::vector<uint8_t> v(count);
  uint32_t x = 12345;
  for (size_t i = 0; i < count; ++i) {
    if (i % run == 0) x = x * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>((x >> 16) & ((1u << min) - 1));
  }
  return v;
}

struct Case {
  const char* name;
  std::vector<uint8_t> indices;
  int min_code_size;
};

std::vector<Case> cases() {
  std::vector<Case> c = {
      {"nothing", {}, 2},
      {"one index", {3}, 2},
      {"one long run", std::vector<uint8_t>(100000, 5), 3},
      {"runs then other runs", made(200000, 8, 37), 8},
      {"pairs, as framed pixels", made(300000, 8, 2), 8},
      // At most 5-bit indices take the dense table and its steps of two.
      {"pairs of 2-bit indices", made(300000, 2, 2), 2},
      {"pairs of 3-bit indices", made(300000, 3, 2), 3},
      {"pairs of 5-bit indices", made(300000, 5, 2), 5},
      {"runs of 5-bit indices, no runs of 6", made(200000, 5, 3), 5},
      {"6-bit indices in pairs", made(200000, 6, 2), 6},
      {"no runs, every code size", made(60000, 8, 1), 8},
      {"few indices, no runs", made(60000, 2, 1), 2},
      {"few indices in runs", made(60000, 4, 5), 4},
  };
  // Runs of every length to 300, then again: the run strings extended
  // one index at a time and used at each length.
  std::vector<uint8_t> growing;
  for (int round = 0; round < 2; ++round) {
    for (size_t n = 1; n <= 300; ++n) growing.insert(growing.end(), n, uint8_t(n % 7));
  }
  c.push_back({"runs of every length", growing, 3});
  // A run at the very end, shorter or longer than the eight indices a run
  // is first measured by, once run strings longer than it are made.
  const struct {
    size_t length;
    const char* name;
  } tails[] = {{1, "a last run of 1"},  {6, "a last run of 6"}, {7, "a last run of 7"},
               {8, "a last run of 8"},  {9, "a last run of 9"}, {15, "a last run of 15"},
               {16, "a last run of 16"}};
  for (const auto& tail : tails) {
    std::vector<uint8_t> ending;
    for (size_t n = 1; n <= 40; ++n) {
      ending.insert(ending.end(), n, uint8_t{1});
      ending.push_back(2);
    }
    ending.insert(ending.end(), tail.length, uint8_t{1});
    c.push_back({tail.name, ending, 2});
  }
  // Long runs before and after tables fill and clear.
  std::vector<uint8_t> cleared;
  for (int round = 0; round < 3; ++round) {
    const std::vector<uint8_t> noise = made(30000, 3, 1);
    cleared.insert(cleared.end(), noise.begin(), noise.end());
    cleared.insert(cleared.end(), 50000, uint8_t(round + 1));
  }
  c.push_back({"runs across clear codes", cleared, 3});
  // Framed rows as the recorder writes them: each index twice across and
  // each row twice down, pairs broken by odd lengths here and there.
  std::vector<uint8_t> framed;
  const std::vector<uint8_t> pixels = made(20000, 4, 3);
  for (size_t row = 0; row < 100; ++row) {
    for (int twice = 0; twice < 2; ++twice) {
      for (size_t x = 0; x < 200; ++x) {
        const uint8_t v = pixels[row * 200 + x];
        framed.insert(framed.end(), (row + x) % 17 == 0 ? 3 : 2, v);
      }
    }
  }
  c.push_back({"framed rows", framed, 4});
  return c;
}

TEST(GifLzw, EncodesTheGreedyParseAndDecodesBack) {
  host::GifLzw lzw;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> data;
    lzw.encode(c.indices.data(), c.indices.size(), c.min_code_size, data);
    EXPECT_TRUE(data == reference_encode(c.indices, static_cast<uint32_t>(c.min_code_size)));
    std::vector<uint8_t> back;
    ASSERT_TRUE(decode(data, back));
    EXPECT_TRUE(back == c.indices);
  }
}

// Indices renamed one to one (into fewer or more bits) and written from the
// codes kept: the same bytes as encoding the renamed indices, and the size
// said beforehand; only where the codes fit one table at that size.
TEST(GifLzw, RenamedOutputEqualsEncodingTheRenamedIndices) {
  host::GifLzw lzw;
  int renamed = 0;
  for (const Case& c : cases()) {
    for (const int to_bits : {2, 3, 5, 8}) {
      SCOPED_TRACE(::testing::Message() << c.name << " to " << to_bits << " bits");
      const uint32_t from = 1u << c.min_code_size;
      if ((1u << to_bits) < from) continue;
      // A reversal of the indices, spread into the wider code space.
      uint8_t rename[256];
      for (uint32_t i = 0; i < from; ++i) rename[i] = static_cast<uint8_t>(from - 1 - i);
      std::vector<uint8_t> data, renamed_data, want;
      lzw.encode(c.indices.data(), c.indices.size(), c.min_code_size, data);
      std::vector<uint8_t> indices = c.indices;
      for (uint8_t& v : indices) v = rename[v];
      const bool fits = lzw.fits_one_table(to_bits);
      if (!fits) continue;
      ++renamed;
      lzw.write_renamed(rename, to_bits, renamed_data);
      EXPECT_EQ(lzw.renamed_size(to_bits), renamed_data.size());
      lzw.encode(indices.data(), indices.size(), to_bits, want);
      EXPECT_TRUE(renamed_data == want);
    }
  }
  EXPECT_GE(renamed, 8) << "cases that fit one table";
  // One that does not: a table's worth of codes.
  const std::vector<uint8_t> full = made(60000, 8, 1);
  std::vector<uint8_t> data;
  lzw.encode(full.data(), full.size(), 8, data);
  EXPECT_FALSE(lzw.fits_one_table(8));
}

}  // namespace
