// Whole files written at once through a temporary name: the bytes in place
// with the usual permissions, an existing file replaced, no temporary left
// behind, and a clear error for a target that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "run_wxl.h"

namespace {

TEST(WriteWholeFile, PutsTheBytesInPlaceAndLeavesNoTemporary) {
  const std::string dir = host_test::make_temp_dir();
  const std::vector<uint8_t> first = {1, 2, 3}, second(100000, 0x5A);
  std::string error;
  ASSERT_TRUE(host::write_whole_file(dir + "/f.png", first.data(), first.size(), error)) << error;
  EXPECT_EQ(host_test::read_file(dir + "/f.png"), std::string("\x01\x02\x03"));
  // Made as fopen would make it: 0666 less the umask.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat((dir + "/f.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  ASSERT_TRUE(host::write_whole_file(dir + "/f.png", second.data(), second.size(), error));
  EXPECT_EQ(host_test::read_file(dir + "/f.png"), std::string(second.begin(), second.end()));
  ASSERT_TRUE(host::write_whole_file(dir + "/empty", nullptr, 0, error));
  EXPECT_EQ(host_test::read_file(dir + "/empty"), "");
  EXPECT_EQ(host_test::list_dir(dir), (std::vector<std::string>{"empty", "f.png"}));
}

TEST(WriteWholeFile, ATargetThatCannotBeWrittenIsAClearError) {
  const std::string dir = host_test::make_temp_dir();
  ASSERT_EQ(mkdir((dir + "/taken").c_str(), 0777), 0);
  // Links are never replaced, not even one that leads nowhere.
  ASSERT_EQ(symlink("taken", (dir + "/link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir + "/dangling").c_str()), 0);
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir + "/missing/f.png",
       "cannot write '" + dir + "/missing/f.png': No such file or directory"},
      {dir + "/taken", "cannot write '" + dir + "/taken': it exists and is not a regular file"},
      {dir + "/link", "cannot write '" + dir + "/link': it exists and is not a regular file"},
      {dir + "/dangling",
       "cannot write '" + dir + "/dangling': it exists and is not a regular file"},
      {dir + "/", "cannot write '" + dir + "/': not a file name"},
  };
  const uint8_t byte = 7;
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(host::write_whole_file(c.path, &byte, 1, error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(host_test::list_dir(dir), (std::vector<std::string>{"dangling", "link", "taken"}))
      << "no temporary left";
}

}  // namespace
