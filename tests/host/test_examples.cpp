// The examples of examples/, run headless as their header comments say:
// each ends at --frames with status 0, writes nothing to standard output,
// and shows the pinned frames. A change that means to change an example's
// picture updates its pin and says why.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "run_wxl.h"

namespace {

struct Pin {
  uint64_t frame;
  const char* hash;  // as --frame-hashes writes it
};

struct Example {
  const char* name;
  std::vector<Pin> pins;  // an animation pins two frames, a still one
};

std::map<uint64_t, std::string> read_hashes(const std::string& text) {
  std::map<uint64_t, std::string> hashes;
  std::istringstream in(text);
  uint64_t frame = 0;
  std::string hash;
  while (in >> frame >> hash) hashes[frame] = hash;
  return hashes;
}

TEST(Examples, RunHeadlessToTheirPinnedFrames) {
  const Example examples[] = {
      {"hello", {{10, "e72e384f5b694e4f"}}},
      {"page_flip", {{30, "4cfd317f15a4fb07"}, {90, "4bfff108be75da17"}}},
      {"palette_cycle", {{10, "c06868b8d04783e9"}, {60, "bb7329c3d247f104"}}},
      {"latch_copy", {{10, "b470132bd7ac3b4d"}}},
      {"split_screen", {{30, "27fc8eb3c8d6b74b"}, {90, "50921c2ddcfef636"}}},
      {"mode13h", {{10, "12d47c72fb3a1c71"}}},
      {"tweaked", {{10, "5c0e59b657347054"}}},
      {"dos_port", {{10, "db8b9fe4d48e11b4"}}},
  };
  for (const Example& e : examples) {
    const std::string dir = host_test::make_temp_dir();
    host_test::RunRequest request;
    request.binary = std::string(WXL_EXAMPLES_DIR) + "/" + e.name;
    request.args = {"--headless", "--frames", std::to_string(e.pins.back().frame + 1),
                    "--frame-hashes", "h"};
    request.cwd = dir;
    request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    const host_test::RunResult r = host_test::run_wxl(request);
    EXPECT_EQ(r.status, 0) << e.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << e.name;
    const std::map<uint64_t, std::string> hashes = read_hashes(host_test::read_file(dir + "/h"));
    for (const Pin& pin : e.pins) {
      const auto found = hashes.find(pin.frame);
      ASSERT_NE(found, hashes.end()) << e.name << " frame " << pin.frame;
      EXPECT_EQ(found->second, pin.hash) << e.name << " frame " << pin.frame;
    }
  }
}

}  // namespace
