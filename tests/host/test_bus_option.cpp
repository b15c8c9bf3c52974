// --bus reaches the machine: the same demonstration takes longer on a
// slower card (each display-memory and port access costs more).
#include <gtest/gtest.h>

#include <string>

#include "run_wxl.h"

namespace {

uint64_t frames_of_random_pixels(const char* bus) {
  const std::string dir = host_test::make_temp_dir();
  host_test::RunRequest request;
  request.args = {"--headless", "--demo", "a", "--bus", bus, "--frame-hashes", "h"};
  request.cwd = dir;
  request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  const host_test::RunResult r = host_test::run_wxl(request);
  EXPECT_EQ(r.status, 0) << r.err;
  uint64_t lines = 0;
  for (const char c : host_test::read_file(dir + "/h")) lines += c == '\n';
  return lines;
}

TEST(BusOption, SlowerCardsTakeMoreFramesForTheSameDrawing) {
  const uint64_t isa8 = frames_of_random_pixels("isa8");
  const uint64_t isa16 = frames_of_random_pixels("isa16");
  const uint64_t local = frames_of_random_pixels("local");
  EXPECT_GT(isa8, isa16);
  EXPECT_GT(isa16, local);
}

}  // namespace
