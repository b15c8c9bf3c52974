// Temporary-name output files (POSIX: mkstemp, rename, link).
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace host {

namespace {

constexpr size_t kMaxNameBytes = 255;

// Temporary files not yet renamed or removed, removed at exit. Output
// files are made and put in place on several threads at once (the frames'
// writers beside the run's other outputs): the list has a lock. Neither is
// ever destroyed, so the exit handler finds both.
std::set<std::string>& live_temporaries() {
  static std::set<std::string>* names = new std::set<std::string>;
  return *names;
}

std::mutex& live_temporaries_lock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

void remove_live_temporaries() {
  const std::lock_guard<std::mutex> hold(live_temporaries_lock());
  for (const std::string& name : live_temporaries()) unlink(name.c_str());
}

void track(const std::string& temp) {
  static const bool registered = std::atexit(remove_live_temporaries) == 0;
  (void)registered;
  const std::lock_guard<std::mutex> hold(live_temporaries_lock());
  live_temporaries().insert(temp);
}

void untrack(const std::string& temp) {
  const std::lock_guard<std::mutex> hold(live_temporaries_lock());
  live_temporaries().erase(temp);
}

}  // namespace

std::string output_target_problem(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  return "cannot write '" + path + "': it exists and is not a regular file";
}

OutputFile::~OutputFile() {
  discard();
}

bool OutputFile::open(const std::string& path) {
  discard();
  path_ = path;
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    error_ = "cannot write '" + path + "': not a file name";
    return false;
  }
  error_ = output_target_problem(path);
  if (!error_.empty()) return false;
  // ".NAME.tmp-XXXXXX" where it fits in a file name, else a short one.
  const std::string suffix = ".tmp-XXXXXX";
  std::string templ = 1 + name.size() + suffix.size() <= kMaxNameBytes ? dir + "." + name + suffix
                                                                       : dir + ".wxl" + suffix;
  const int fd = mkstemp(templ.data());
  if (fd < 0) {
    error_ = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  // mkstemp creates 0600; outputs get the usual 0666 minus umask.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  temp_ = templ;
  track(temp_);
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    error_ = "cannot write '" + path + "': " + std::strerror(errno);
    ::close(fd);
    drop_temporary();
    return false;
  }
  return true;
}

bool OutputFile::commit(bool no_overwrite) {
  return close() && publish(no_overwrite);
}

bool OutputFile::close() {
  if (file_ == nullptr) return !temp_.empty();
  // The error of the write that failed (ferror keeps no errno): flush
  // again, then close.
  errno = 0;
  const bool flush_failed = std::fflush(file_) != 0;
  const int flush_errno = errno;
  const bool write_failed = std::ferror(file_) != 0;
  errno = 0;
  const bool close_failed = std::fclose(file_) != 0;
  const int close_errno = errno;
  file_ = nullptr;
  if (write_failed || flush_failed || close_failed) {
    const int e = flush_errno != 0 ? flush_errno : close_errno;
    error_ = "cannot write '" + path_ + "': " + (e != 0 ? std::strerror(e) : "write error");
    drop_temporary();
    return false;
  }
  return true;
}

bool OutputFile::publish(bool no_overwrite) {
  if (temp_.empty() || file_ != nullptr) return false;
  // The target may have been made into something else during the run.
  error_ = output_target_problem(path_);
  if (!error_.empty()) {
    drop_temporary();
    return false;
  }
  int rc = 0;
  if (no_overwrite) {
    // link() fails when the name exists: never replaces a file.
    rc = link(temp_.c_str(), path_.c_str());
    if (rc == 0) unlink(temp_.c_str());
  } else {
    rc = std::rename(temp_.c_str(), path_.c_str());
  }
  if (rc != 0) {
    error_ = "cannot write '" + path_ + "': " + std::strerror(errno);
    drop_temporary();
    return false;
  }
  untrack(temp_);
  temp_.clear();
  return true;
}

void OutputFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  drop_temporary();
}

void OutputFile::drop_temporary() {
  if (temp_.empty()) return;
  unlink(temp_.c_str());
  untrack(temp_);
  temp_.clear();
}

namespace {

// Writes all `size` bytes to `fd`: 0, or the error.
int write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

#if defined(__linux__) && defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
enum class Unnamed { kWritten, kFailed, kCannot };

// Linux: the file made without a name in `dir` and given its name once
// written: one directory entry made and none renamed, no name to track (a
// run that dies leaves nothing). kCannot where the name exists (to be
// replaced or refused as usual) or the file system has no such files:
// nothing was made then. kFailed with `e`.
Unnamed write_unnamed(const std::string& dir, const std::string& path, const uint8_t* data,
                      size_t size, int& e) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return Unnamed::kCannot;
  e = write_all(fd, data, size);
  if (e != 0) {
    ::close(fd);
    return Unnamed::kFailed;
  }
  // (Through /proc: linking the descriptor itself needs a privilege.)
  char self[48];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    ::close(fd);
    return Unnamed::kCannot;
  }
  if (::close(fd) != 0) {
    e = errno;
    unlink(path.c_str());
    return Unnamed::kFailed;
  }
  return Unnamed::kWritten;
}
#endif

}  // namespace

bool write_whole_file(const std::string& path, const uint8_t* data, size_t size,
                      std::string& error) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    error = "cannot write '" + path + "': not a file name";
    return false;
  }
  const auto failed = [&](int e) {
    error = "cannot write '" + path + "': " + std::strerror(e);
    return false;
  };
  error.clear();
#if defined(__linux__) && defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
  int unnamed_error = 0;
  switch (write_unnamed(dir, path, data, size, unnamed_error)) {
    case Unnamed::kWritten: return true;
    case Unnamed::kFailed: return failed(unnamed_error);
    case Unnamed::kCannot: break;
  }
#endif
  error = output_target_problem(path);
  if (!error.empty()) return false;
  // ".NAME.tmp-PID-N", N counting the process's files: unique while the
  // process lives, and made with O_EXCL in case a name is left over.
  static std::atomic<uint64_t> serial{0};
  static const long pid = static_cast<long>(getpid());
  const std::string stem =
      1 + name.size() + 40 <= kMaxNameBytes ? dir + "." + name + ".tmp-" : dir + ".wxl.tmp-";
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    char tail[48];
    std::snprintf(tail, sizeof tail, "%ld-%llu", pid,
                  static_cast<unsigned long long>(serial.fetch_add(1)));
    temp = stem + tail;
    // The usual 0666 minus the umask, as the kernel applies it.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) return failed(errno);
  }
  track(temp);
  int e = write_all(fd, data, size);
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && std::rename(temp.c_str(), path.c_str()) != 0) e = errno;
  if (e != 0) unlink(temp.c_str());
  untrack(temp);
  return e == 0 || failed(e);
}

std::string unique_path(const std::string& dir, const std::string& stem, const std::string& ext) {
  const std::string prefix = dir.empty() || dir == "." ? "" : dir + "/";
  for (int n = 1;; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    const std::string path = prefix + stem + "-" + number + ext;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
  }
}

bool ensure_directory(const std::string& dir, std::string& error) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = "'" + dir + "' is not a directory";
    return false;
  }
  if (mkdir(dir.c_str(), 0777) != 0) {
    error = "cannot make directory '" + dir + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace host
