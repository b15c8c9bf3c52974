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
      {"hello", {{10, "180855f9959f921d"}}},
      {"page_flip", {{30, "121eb1cc7a5a2f55"}, {90, "2e38e66738593fb5"}}},
      {"palette_cycle", {{10, "0aeb842e3ef5d29d"}, {60, "79be77d4a481ee2d"}}},
      {"latch_copy", {{10, "d70c56495791367d"}}},
      {"split_screen", {{30, "1e63e7e9ed6706a1"}, {90, "3424a4fc626c1b75"}}},
      {"mode13h", {{10, "f62142943b4008bd"}}},
      {"tweaked", {{10, "f964410603e50f11"}}},
      {"dos_port", {{10, "a598092e1aef7725"}}},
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
