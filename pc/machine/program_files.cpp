// The program's files: opened in its current directory, only when they are
// regular files, and read so that a host's stop request ends a long read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {

// Opens `path` for reading without blocking (a FIFO's open would wait for
// a writer) and keeps it only if it is a regular file; -1 otherwise, as
// DOS would fail to open a device or directory for a file read.
int open_regular(const std::string& path, off_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  size = st.st_size;
  // Reads of a regular file never block; the flag goes for plainness.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

#ifndef __EMSCRIPTEN__
constexpr off_t kWatchedFileBytes = 1 << 20;

// The stream's reads, each a buffer's worth: once the machine is powered
// off (a signal, the window closed) the file ends, so that a decoder that
// touches no display memory finishes at once and the program unwinds at
// its next bus access.
struct ProgramFile {
  int fd;
  const Machine* machine;
};

ssize_t read_program_file(void* cookie, char* buf, size_t size) {
  const auto* file = static_cast<ProgramFile*>(cookie);
  if (file->machine != nullptr && file->machine->powered_off()) return 0;
  for (;;) {
    const ssize_t got = ::read(file->fd, buf, size);
    if (got >= 0 || errno != EINTR) return got;
    if (file->machine != nullptr && file->machine->powered_off()) return 0;
  }
}

int close_program_file(void* cookie) {
  auto* file = static_cast<ProgramFile*>(cookie);
  const int rc = ::close(file->fd);
  delete file;
  return rc;
}
#endif

}  // namespace

std::FILE* open_file(const char* name, const char* mode) {
  const std::string& dir = g_machine->config().dir;
  const std::string path = dir.empty() ? std::string(name) : dir + "/" + name;
  // The program only reads files; any other mode goes to the C library.
  if (mode == nullptr || mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
    return std::fopen(path.c_str(), mode);
  }
  off_t size = 0;
  const int fd = open_regular(path, size);
  if (fd < 0) return nullptr;
#ifndef __EMSCRIPTEN__
  // Only a file that takes long to read needs reads that watch the machine
  // (they cost about 2.5 ns a byte more through the stream).
  if (size > kWatchedFileBytes) {
    auto* file = new ProgramFile{fd, g_machine};
    const cookie_io_functions_t io{read_program_file, nullptr, nullptr, close_program_file};
    std::FILE* f = fopencookie(file, "rb", io);
    if (f == nullptr) close_program_file(file);
    return f;
  }
#endif
  std::FILE* f = fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace pc
