// Screenshots and recordings in the page: the picture and the GIF are made
// by wxl's own writers in the page's memory file system, then handed to
// the page as downloads.
#include "host/web/page_outputs.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "host/picture.h"
#include "host/png_encoder.h"
#include "host/web/page_controls.h"
#include "pc/machine/machine.h"

namespace web {

namespace {

// Where a recording is written before it is downloaded (the page's memory).
constexpr const char* kRecordingPath = "/tmp/wxl-recording.gif";

// Downloads are numbered in the order they are made, as the window's
// hot-key files are: wxl-0001.png, wxl-0002.gif, ...
std::string next_name(const char* extension) {
  static int made = 0;
  char name[32];
  std::snprintf(name, sizeof name, "wxl-%04d.%s", ++made, extension);
  return name;
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::vector<uint8_t> chunk(65536);
  for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0;) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  }
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

}  // namespace

void PageOutputs::serve(const pc::Machine& machine) {
  for (PageRequest r = page_take_request(); r != PageRequest::None; r = page_take_request()) {
    switch (r) {
      case PageRequest::Screenshot: screenshot(machine); break;
      case PageRequest::StartRecording: start_recording(machine); break;
      case PageRequest::StopRecording: stop_recording(machine); break;
      case PageRequest::None: break;
    }
  }
}

void PageOutputs::finish(const pc::Machine& machine) {
  if (recording_) stop_recording(machine);
}

void PageOutputs::screenshot(const pc::Machine& machine) {
  const pc::Frame* last = machine.last_frame();
  if (last == nullptr) return;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!host::png_file_bytes(host::picture_from_frame(*last), bytes, error)) return;
  page_download(next_name("png"), "image/png", bytes.data(), bytes.size());
}

void PageOutputs::start_recording(const pc::Machine& machine) {
  if (recording_) return;
  // The page's file system starts with a mask that leaves a new file no
  // permissions at all (not even to read it back): the usual one.
  umask(022);
  if (!recorder_.open(kRecordingPath)) {
    page_recording(false, "Recording failed: " + recorder_.error());
    return;
  }
  recording_ = true;
  // It starts with the picture on screen, however long it has been there.
  if (const pc::Frame* last = machine.last_frame()) recorder_.add(*last);
  page_recording(true, "");
}

void PageOutputs::stop_recording(const pc::Machine& machine) {
  if (!recording_) return;
  recording_ = false;
  std::vector<uint8_t> bytes;
  if (!recorder_.finish(machine.now()) || !read_file(kRecordingPath, bytes)) {
    const std::string why =
        recorder_.error().empty() ? "it could not be read back" : recorder_.error();
    page_recording(false, "Recording failed: " + why);
    recorder_.discard();
    std::remove(kRecordingPath);
    return;
  }
  std::remove(kRecordingPath);
  const std::string name = next_name("gif");
  page_download(name, "image/gif", bytes.data(), bytes.size());
  const uint64_t frames = recorder_.frames_written();
  page_recording(false, name + ": " + std::to_string(frames) +
                            (frames == 1 ? " frame, " : " frames, ") +
                            std::to_string(bytes.size()) + " bytes");
}

}  // namespace web
