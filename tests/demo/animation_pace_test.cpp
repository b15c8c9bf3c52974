// The animations advance one step per displayed frame on the default
// machine: after the start-up fade, a picture lasts more than one frame only
// where it does so on a machine a hundred times as fast (two steps in a row
// that show the same view, a demonstration's start). A slower bus shows the
// same pictures for longer.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "script_host.h"

namespace {

// The start-up fade's 101 frames repeat pictures on every machine.
constexpr size_t kAfterFade = 101;

// Pictures in order with the frames each lasted, from frame `from` on; the
// last, cut off by the end of the run, is left out.
std::vector<std::pair<uint64_t, int>> pictures(const std::vector<uint64_t>& hashes, size_t from) {
  std::vector<std::pair<uint64_t, int>> out;
  for (size_t i = from; i < hashes.size(); ++i) {
    if (!out.empty() && out.back().first == hashes[i]) {
      ++out.back().second;
    } else {
      out.emplace_back(hashes[i], 1);
    }
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::vector<uint64_t> frame_hashes(char key, const std::string& keys, pc::MachineConfig config) {
  config.dir = demo_test::data_dir();
  pc::Machine machine(config);
  demo_test::ScriptHost host(std::string(1, key) + " " + keys);
  host.keep_frame_hashes();
  demo_test::run_demo_program(machine, host, key);
  return host.frame_hashes();
}

struct PaceCase {
  const char* name;
  char key;
  const char* keys;
  bool slow_bus;        // a 16-bit ISA card instead of the default
  int longer_pictures;  // pictures that last longer than on the fast machine
};

class AnimationPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(AnimationPace, PicturesLastAsLongAsOnAMuchFasterMachine) {
  const PaceCase& c = GetParam();
  pc::MachineConfig config;
  if (c.slow_bus) config.bus = pc::BusClass::Isa16;
  pc::MachineConfig fast;
  fast.speed = 100;
  std::map<uint64_t, int> fast_lengths;
  for (const auto& [hash, frames] : pictures(frame_hashes(c.key, c.keys, fast), kAfterFade)) {
    if (frames > 1) fast_lengths[hash] = frames;
  }
  const auto shown = pictures(frame_hashes(c.key, c.keys, config), kAfterFade);
  ASSERT_GT(shown.size(), 50u);
  int longer = 0;
  for (const auto& [hash, frames] : shown) {
    const auto it = fast_lengths.find(hash);
    if (frames > (it != fast_lengths.end() ? it->second : 1)) ++longer;
  }
  EXPECT_EQ(longer, c.longer_pictures);
}

void PrintTo(const PaceCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Demos, AnimationPace,
    ::testing::Values(PaceCase{"PaletteCycling", 'h', "3s space 2s space", false, 0},
                      PaceCase{"ScrollAndPan", 'n', "", false, 0},
                      PaceCase{"PageFlip", 'o', "2500ms space", false, 0},
                      // 16-bit ISA: 84 of the pictures shown in the
                      // animation last two frames or more.
                      PaceCase{"PageFlipOnIsa16", 'o', "2500ms space", true, 84}),
    [](const ::testing::TestParamInfo<PaceCase>& info_) { return std::string(info_.param.name); });

}  // namespace
