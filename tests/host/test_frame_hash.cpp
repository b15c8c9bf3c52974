// The frame hash is documented (XXH3-64 of the words width, lines, then
// every pixel) so that others can compute it; these values were worked out
// from that description alone, not from the code (with Python's xxhash
// module over the little-endian words), and keep it from drifting. The
// sizes reach each of XXH3's paths: up to 16 bytes, 17-128, 129-240, and
// longer inputs within one block and over many.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_hash.h"
#include "host/frame_hash_xxh3.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "run_wxl.h"

namespace {

// Pixels made by a rule that the Python side repeats:
// pixel i = (i * 2654435761 mod 2^32) AND 0xFFFFFF.
std::vector<uint32_t> made_pixels(size_t count) {
  std::vector<uint32_t> rgb(count);
  for (size_t i = 0; i < count; ++i) rgb[i] = (static_cast<uint32_t>(i) * 2654435761u) & 0xFFFFFF;
  return rgb;
}

TEST(FrameHash, DocumentedXxh3OverWidthLinesAndPixels) {
  struct Case {
    uint16_t width, lines;
    std::vector<uint32_t> rgb;
    uint64_t hash;
  };
  const Case cases[] = {
      {0, 0, {}, 0xc77b3abb6f87acd9ull},
      {3, 2, {0x000000, 0xFFFFFF, 0x123456, 0xABCDEF, 0x00FF00, 0x800001}, 0x87a1c49ea713fa9eull},
      {7, 5, made_pixels(7 * 5), 0x760cb6a11bda31dcull},
      {17, 13, made_pixels(17 * 13), 0xc54b0e201f34d670ull},
      {320, 400, made_pixels(320 * 400), 0x57c12c8bf741e654ull},
  };
  for (const Case& c : cases) {
    pc::Frame frame;
    frame.width = c.width;
    frame.lines = c.lines;
    frame.rgb = c.rgb.data();
    EXPECT_EQ(host::frame_hash(frame), c.hash) << c.width << "x" << c.lines;
    // Both builds of the hash, whichever frame_hash chose.
    EXPECT_EQ(host::frame_hash_portable(c.width, c.lines, c.rgb.data(), c.rgb.size()), c.hash)
        << c.width << "x" << c.lines;
    if (host::frame_hash_has_avx2()) {
      EXPECT_EQ(host::frame_hash_avx2(c.width, c.lines, c.rgb.data(), c.rgb.size()), c.hash)
          << c.width << "x" << c.lines;
    }
  }
}

// A machine's frames, each hashed whole and through FrameHasher.
class HashingHost : public pc::Host {
 public:
  struct Seen {
    bool repeats;
    uint64_t whole, hasher;
  };
  std::vector<Seen> seen;
  void frame(pc::Machine&, const pc::Frame& f) override {
    seen.push_back({f.repeats, host::frame_hash(f), hasher_(f)});
  }
  void wait_key(pc::Machine& m) override { m.power_off(); }
  void console_output(std::string_view) override {}

 private:
  host::FrameHasher hasher_;
};

// Only a frame whose picture is the one before is marked repeated, and only
// then does FrameHasher reuse a hash.
TEST(FrameHash, ARepeatedFrameTakesTheHashOfTheOneBefore) {
  pc::Machine m;
  HashingHost host;
  m.set_host(&host);
  pc::MachineScope scope(m);
  const auto frames = [&](int n) {
    for (int k = 0; k < n; ++k) m.idle_until(m.vga.next_retrace());
  };
  pc::Regs r;
  r.ax = 0x13;
  pc::video_bios(r);
  frames(3);
  struct Step {
    const char* name;
    void (*change)();
    bool changes;
    size_t shown_after;  // frames before the change is seen (the Start Address waits)
  };
  const Step steps[] = {
      {"nothing", [] {}, false, 0},
      {"a pixel", [] { pc::poke8(0xA000, 100, 7); }, true, 0},
      {"the same pixel again", [] { pc::poke8(0xA000, 100, 7); }, false, 0},
      {"a DAC entry",
       [] {
         pc::out8(0x3C8, 7);
         for (const int c : {1, 2, 3}) pc::out8(0x3C9, static_cast<uint8_t>(c));
       },
       true, 0},
      {"the Start Address", [] { pc::out16(0x3D4, 0x100C); }, true, 1},
  };
  for (const Step& step : steps) {
    const size_t before = host.seen.size() + step.shown_after;
    step.change();
    frames(3);
    ASSERT_EQ(host.seen.size(), before + 3 - step.shown_after);
    // The frame after the change, and the two after it that change nothing.
    EXPECT_EQ(host.seen[before].repeats, !step.changes) << step.name;
    EXPECT_EQ(host.seen[before].whole == host.seen[before - 1].whole, !step.changes) << step.name;
    EXPECT_TRUE(host.seen.back().repeats) << step.name;
  }
  for (size_t k = 0; k < host.seen.size(); ++k) {
    EXPECT_EQ(host.seen[k].hasher, host.seen[k].whole) << "frame " << k;
    if (host.seen[k].repeats) {
      EXPECT_EQ(host.seen[k].whole, host.seen[k - 1].whole) << k;
    }
  }
  m.set_host(nullptr);
}

// A hasher that has not seen the frame just before hashes a repeated frame.
TEST(FrameHash, AHasherReusesAHashOnlyForTheNextFrame) {
  const std::vector<uint32_t> a = {1, 2, 3, 4}, b = {5, 6, 7, 8};
  const auto frame = [](const std::vector<uint32_t>& rgb, uint64_t number, bool repeated) {
    pc::Frame f;
    f.width = 2;
    f.lines = 2;
    f.rgb = rgb.data();
    f.number = number;
    f.repeats = repeated;
    return f;
  };
  host::FrameHasher hasher;
  EXPECT_EQ(hasher(frame(a, 0, false)), host::frame_hash(frame(a, 0, false)));
  // Frame 1 was not seen: frame 2 is hashed although it says it repeats.
  EXPECT_EQ(hasher(frame(b, 2, true)), host::frame_hash(frame(b, 2, false)));
  EXPECT_EQ(hasher(frame(a, 3, true)), host::frame_hash(frame(b, 3, false)));
  EXPECT_EQ(hasher(frame(a, 4, false)), host::frame_hash(frame(a, 4, false)));
}

// The menu, as --frame-hashes writes its frames: number and hash in hex.
TEST(FrameHash, WxlWritesThePinnedHashOfTheMenu) {
  const std::string dir = host_test::make_temp_dir();
  host_test::RunRequest spec;
  spec.args = {"--headless", "--keys", "5s", "--seconds", "2", "--frame-hashes", "h"};
  spec.cwd = dir;
  spec.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  const host_test::RunResult r = host_test::run_wxl(spec);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = host_test::read_file(dir + "/h");
  ASSERT_FALSE(text.empty());
  const size_t last = text.rfind('\n', text.size() - 2);
  EXPECT_EQ(text.substr(last + 1), "139 d548a623f1fe447e\n");
}

}  // namespace
