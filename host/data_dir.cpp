// Data beside the executable: resolved from the executable's own path.
#include "host/data_dir.h"

#include <filesystem>
#include <system_error>

namespace host {

// Finds data by taking the running program's path, dropping the file name and testing relative
// candidates in order; an empty string means nothing was found.
std::string executable_dir(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error && argv0 != nullptr) {
    error.clear();
    // A bare name resolves against the current directory, not PATH, and a nonexistent path sets
    // error.
    exe = fs::canonical(argv0, error);
  }
  if (error || exe.empty()) return "";
  return exe.parent_path().string();
}

std::string data_dir_beside_executable(const char* argv0,
                                       std::initializer_list<const char*> relative) {
  namespace fs = std::filesystem;
  const std::string dir = executable_dir(argv0);
  if (dir.empty()) return "";
  for (const char* r : relative) {
    std::error_code error;
    // Dots fold by text alone: /opt/a/bin with ../data gives /opt/a/data.
    const fs::path candidate = (fs::path(dir) / r).lexically_normal();
    if (fs::is_directory(candidate, error)) return candidate.string();
  }
  return "";
}

}  // namespace host
