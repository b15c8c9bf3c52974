// Output files written under a temporary name and renamed when complete, so
// an interrupted run leaves no half file. A target that exists and is not a
// regular file (a directory, FIFO, device or symbolic link) is refused: the
// rename would replace it. Temporary files still there when the process
// exits (a library that ends it, such as a lost display) are removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file beside `path`. False (and error()) when the
  // directory cannot be written or the target is not a regular file.
  bool open(const std::string& path);
  std::FILE* file() const { return file_; }
  // Closes and renames onto the final path. With `no_overwrite` the rename
  // fails instead of replacing an existing file. False (and error()) when
  // any write failed.
  bool commit(bool no_overwrite = false);
  // commit() in two steps, so that several outputs are all put in place or
  // none: close() checks every write (false and error(): the temporary file
  // is removed), publish() renames.
  bool close();
  bool publish(bool no_overwrite = false);
  // Closes and removes the temporary file.
  void discard();
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void drop_temporary();

  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Writes `size` bytes at `data` to `path` as open(), one write and commit()
// would, with fewer system calls: the temporary file is made with its final
// permissions and its name needs no shared state, so that many files can be
// written at once on several threads. On Linux a new file is written
// without a name and linked in place (no rename; nothing is left if the
// process dies); a file that exists is replaced through a named temporary
// as elsewhere. False with `error`.
bool write_whole_file(const std::string& path, const uint8_t* data, size_t size,
                      std::string& error);

// The first of stem-0001.ext, stem-0002.ext, ... in `dir` that does not
// exist yet.
std::string unique_path(const std::string& dir, const std::string& stem, const std::string& ext);

// Why `path` cannot be an output: it exists and is not a regular file.
// Empty when it can.
std::string output_target_problem(const std::string& path);

// Makes the directory if it does not exist; false with `error` otherwise.
bool ensure_directory(const std::string& dir, std::string& error);

}  // namespace host
