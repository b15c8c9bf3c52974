// FFmpeg's libraries opened by their sonames and their functions looked up.
#include "host/video_library.h"

#if WXL_HAVE_VIDEO

#include <dlfcn.h>

#include "host/loaded_library.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

namespace host {

namespace {

// The soname of each library at the major version its header declares: what
// a program linked against these headers would have asked for.
#if defined(__APPLE__)
#define WXL_SONAME(name, major) "lib" #name "." AV_STRINGIFY(major) ".dylib"
#else
#define WXL_SONAME(name, major) "lib" #name ".so." AV_STRINGIFY(major)
#endif

struct Library {
  const char* soname;
  void* handle = nullptr;
};

struct Libraries {
  Library avutil{WXL_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR)};
  Library swscale{WXL_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR)};
  Library avcodec{WXL_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR)};
  Library avformat{WXL_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)};
};

using Loaded = LoadedTable<VideoLibrary>;

Loaded load() {
  Loaded loaded;
  Libraries libraries;
  for (Library* library :
       {&libraries.avutil, &libraries.swscale, &libraries.avcodec, &libraries.avformat}) {
    library->handle = dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr) {
      loaded.error = loader_error(library->soname);
      return loaded;
    }
  }
  // Each function from the handle of the library that defines it. (On a
  // failure the libraries opened so far stay loaded, as on success: the
  // process never unloads them.)
#define WXL_VIDEO_LOOKUP(library, name)                                                            \
  loaded.table.name = reinterpret_cast<decltype(&::name)>(dlsym(libraries.library.handle, #name)); \
  if (loaded.table.name == nullptr) {                                                              \
    loaded.error = loader_error(#name);                                                            \
    return loaded;                                                                                 \
  }
  WXL_VIDEO_FUNCTIONS(WXL_VIDEO_LOOKUP)
#undef WXL_VIDEO_LOOKUP
  return loaded;
}

}  // namespace

const VideoLibrary* video_library(std::string& error) {
  static const Loaded loaded = load();
  return table_or_error(loaded, error);
}

}  // namespace host

#endif
