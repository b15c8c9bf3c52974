// Temporary-name output files (POSIX: mkstemp, rename, link).
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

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
  std::string templ = dir + "." + name + ".tmp-XXXXXX";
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
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    error_ = "cannot write '" + path + "': " + std::strerror(errno);
    ::close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

bool OutputFile::commit(bool no_overwrite) {
  if (file_ == nullptr) return false;
  const bool write_failed = std::ferror(file_) != 0;
  const bool close_failed = std::fclose(file_) != 0;
  file_ = nullptr;
  if (write_failed || close_failed) {
    error_ = "cannot write '" + path_ + "': " + std::strerror(errno);
    unlink(temp_.c_str());
    temp_.clear();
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
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void OutputFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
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
