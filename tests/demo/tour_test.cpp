// The tour key script: every menu entry, q, ignored keys and ESC, run twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

std::string read_tour() {
  std::ifstream in(demo_test::data_dir() + "/tour.keys");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TourRun {
  pc::Machine machine;
  demo_test::ScriptHost host;
  pc::ProgramResult result{};
  double wall_seconds = 0;

  explicit TourRun(const std::string& script, const pc::Shortcuts& shortcuts = {})
      : machine([&shortcuts] {
          pc::MachineConfig c;
          c.dir = demo_test::data_dir();
          c.shortcuts = shortcuts;
          return c;
        }()),
        host(script) {
    host.keep_frame_hashes();
    const auto start = std::chrono::steady_clock::now();
    result = demo_test::run_demo_program(machine, host);
    wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

TEST(Tour, EndsCleanlyWithAnEmptyHeapAndTheSameFramesTwice) {
  const std::string script = read_tour();
  ASSERT_FALSE(script.empty()) << "tour.keys not found in " << demo_test::data_dir();
  TourRun first(script);
  EXPECT_EQ(first.result.end, pc::ProgramEnd::Returned);
  EXPECT_EQ(first.result.status, 0);
  EXPECT_TRUE(first.host.script_done());
  EXPECT_EQ(first.machine.heap.blocks_in_use(), 0u);
  EXPECT_EQ(first.machine.heap.bad_frees(), 0u);
  const double virtual_seconds =
      static_cast<double>(first.machine.now()) / static_cast<double>(pc::kPicosPerSecond);
  RecordProperty("virtual_seconds", std::to_string(virtual_seconds));
  RecordProperty("wall_seconds", std::to_string(first.wall_seconds));
  RecordProperty("frames", std::to_string(first.host.frames()));

  // Pinned as `wxl --headless --keys @tour.keys --frame-hashes` gives them:
  // the frame count and the last frame, the last of the stretch (the
  // program ends in the text mode set, before a frame of text).
  EXPECT_EQ(first.host.frames(), 4868u);
  ASSERT_FALSE(first.host.frame_hashes().empty());
  EXPECT_EQ(first.host.frame_hashes().back(), 0xf9c2adcabe047050ull);

  TourRun second(script);
  EXPECT_EQ(second.result.end, pc::ProgramEnd::Returned);
  EXPECT_EQ(first.host.frame_hashes(), second.host.frame_hashes());
}

// Every shortcut is a cache or a bulk path: with all of them off the tour
// shows the same frames at the same times and leaves the same display
// memory and palette.
TEST(Tour, ShowsTheSameWithEveryShortcutOff) {
  const std::string script = read_tour();
  ASSERT_FALSE(script.empty()) << "tour.keys not found in " << demo_test::data_dir();
  TourRun with(script);
  TourRun without(script, pc::Shortcuts::none());
  RecordProperty("wall_seconds_without_shortcuts", std::to_string(without.wall_seconds));
  EXPECT_EQ(without.result.end, pc::ProgramEnd::Returned);
  EXPECT_EQ(without.machine.now(), with.machine.now());
  ASSERT_EQ(without.host.frame_hashes().size(), with.host.frame_hashes().size());
  for (size_t k = 0; k < with.host.frame_hashes().size(); ++k) {
    ASSERT_EQ(without.host.frame_hashes()[k], with.host.frame_hashes()[k]) << "frame " << k;
  }
  const uint32_t* a = with.machine.vga.planes();
  const uint32_t* b = without.machine.vga.planes();
  EXPECT_TRUE(std::equal(a, a + 0x10000, b)) << "display memory";
  EXPECT_EQ(without.machine.vga.dac_rgb_table(), with.machine.vga.dac_rgb_table());
}

}  // namespace
