// FFmpeg's libraries are loaded when a video recording starts (that other
// runs never load them is tests/host/test_start_up.cpp), as the dynamic
// loader itself reports (LD_DEBUG=files). A library that cannot be loaded,
// or lacks a function, is one error line and the status of any other
// output that cannot be written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "run_wxl.h"

#if WXL_HAVE_VIDEO
extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/macros.h>
}
#endif

namespace {

#if WXL_HAVE_VIDEO

host_test::RunResult wxl(std::vector<std::string> args, const std::string& cwd,
                         std::vector<std::string> env) {
  host_test::RunRequest spec;
  spec.args = std::move(args);
  spec.cwd = cwd;
  spec.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  spec.env.insert(spec.env.end(), env.begin(), env.end());
  return host_test::run_wxl(spec);
}

TEST(WxlVideoLoading, AVideoRecordingLoadsTheLibraries) {
  for (const char* video : {"v.mp4", "v.webm"}) {
    SCOPED_TRACE(video);
    const host_test::RunResult r = wxl({"--headless", "--frames", "3", "--record", video},
                                       host_test::make_temp_dir(), {"LD_DEBUG=files"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::set<std::string> loaded = host_test::loaded_objects(r.err);
    EXPECT_EQ(loaded.count("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)), 1u);
    EXPECT_EQ(loaded.count("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)), 1u);
  }
}

TEST(WxlVideoLoading, ALibraryThatCannotBeLoadedIsOneErrorLine) {
  // The loader searches LD_LIBRARY_PATH first: there it finds the stand-in.
  const struct {
    const char* name;
    const char* soname;
    bool library;  // a real library without the functions, or not one at all
    const char* reason;
  } cases[] = {
      {"not a library", "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), false,
       "libavcodec.so"},
      {"a library without the functions", "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
       true, "avformat_alloc_output_context2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string libraries = host_test::make_temp_dir();
    const std::string stand_in = libraries + "/" + c.soname;
    if (c.library) {
      ASSERT_EQ(symlink(WXL_NOT_A_CODEC, stand_in.c_str()), 0);
    } else {
      FILE* f = std::fopen(stand_in.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs("not a shared library\n", f);
      std::fclose(f);
    }
    for (const char* video : {"v.mp4", "v.webm"}) {
      SCOPED_TRACE(video);
      const std::string dir = host_test::make_temp_dir();
      const host_test::RunResult r = wxl({"--headless", "--frames", "3", "--record", video}, dir,
                                         {"LD_LIBRARY_PATH=" + libraries});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.rfind("wxl: cannot record video: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_TRUE(host_test::list_dir(dir).empty()) << "the failed run left a file";
    }
  }
}

#endif

}  // namespace
