// A run loads only the libraries it uses: --help, --version and headless
// runs with any output but video start without the window's SDL and Xlib
// and without FFmpeg's libraries, as the dynamic loader itself reports
// (LD_DEBUG=files names every object it opens, at start and by dlopen);
// a window loads SDL when it opens. SDL that cannot be loaded is the
// window's one "no display" line. (Video: tests/video.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "run_wxl.h"

namespace {

host_test::RunResult wxl(std::vector<std::string> args, std::vector<std::string> env) {
  host_test::RunRequest spec;
  spec.args = std::move(args);
  spec.cwd = host_test::make_temp_dir();
  spec.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  spec.env.insert(spec.env.end(), env.begin(), env.end());
  return host_test::run_wxl(spec);
}

bool starts_with(const std::string& name, const char* stem) {
  return name.rfind(stem, 0) == 0;
}

bool is_window_library(const std::string& name) {
  return starts_with(name, "libSDL2") || starts_with(name, "libX11");
}

bool is_video_library(const std::string& name) {
  for (const char* stem : {"libavcodec", "libavformat", "libavutil", "libswscale"}) {
    if (starts_with(name, stem)) return true;
  }
  return false;
}

TEST(WxlStartUp, ARunLoadsOnlyTheLibrariesItUses) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool window;  // SDL expected (its window then finds no display)
  } runs[] = {
      {"--version", {"--version"}, 0, false},
      {"--help", {"--help"}, 0, false},
      {"one frame", {"--headless", "--frames", "1"}, 0, false},
      {"screenshot, hashes, a GIF and frames",
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--screenshot", "s.png",
        "--frame-hashes", "h", "--record", "r.gif", "--frames-dir", "f"},
       0,
       false},
      {"a window without a display", {"--program", "selfdemo"}, 1, true},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const host_test::RunResult r = wxl(run.args, {"LD_DEBUG=files"});
    EXPECT_EQ(r.status, run.status) << r.err;
    const std::set<std::string> loaded = host_test::loaded_objects(r.err);
    // The report is there: the C library is always loaded.
    ASSERT_EQ(loaded.count("libc.so.6"), 1u) << r.err;
    EXPECT_EQ(loaded.count("libSDL2-2.0.so.0"), run.window ? 1u : 0u);
    for (const std::string& name : loaded) {
      EXPECT_FALSE(is_video_library(name)) << name;
      if (!run.window) {
        EXPECT_FALSE(is_window_library(name)) << name;
      }
    }
  }
}

TEST(WxlStartUp, SdlThatCannotBeLoadedIsTheWindowsOneErrorLine) {
  // The loader searches LD_LIBRARY_PATH first: there it finds the stand-in.
  const std::string libraries = host_test::make_temp_dir();
  FILE* f = std::fopen((libraries + "/libSDL2-2.0.so.0").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a shared library\n", f);
  std::fclose(f);
  const host_test::RunResult r =
      wxl({"--program", "selfdemo"}, {"LD_LIBRARY_PATH=" + libraries, "DISPLAY=:0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("wxl: no display (cannot load SDL: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("libSDL2-2.0.so.0"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
