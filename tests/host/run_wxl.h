// Runs the built wxl binary for end-to-end tests: arguments, working
// directory, environment additions; captures the exit status, standard
// output and standard error; kills a run that outlives its time limit.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace host_test {

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed
  bool timed_out = false;
  std::string out, err;
};

struct RunRequest {
  std::string binary;  // empty: wxl
  std::vector<std::string> args;
  std::string cwd;                  // empty: the test's own
  std::vector<std::string> env;     // NAME=VALUE added or replaced
  std::string stdin_path;           // empty: the test's own standard input
  uint64_t file_size_limit = 0;     // bytes a file may grow to (SIGXFSZ ignored); 0: none
  bool stdout_broken_pipe = false;  // standard output a pipe nobody reads (SIGPIPE)
  double timeout_seconds = 60;
};

// Starts wxl; returns its pid (output goes to files under `capture_dir`).
int start_wxl(const RunRequest& request, const std::string& capture_dir);
// Waits for a started run.
RunResult finish_wxl(int pid, const std::string& capture_dir, double timeout_seconds);
RunResult run_wxl(const RunRequest& request);

// The shared objects the dynamic loader opened during a run under
// LD_DEBUG=files (at start and by dlopen), by their file names
// ("libc.so.6"), read from the run's standard error.
std::set<std::string> loaded_objects(const std::string& err);

// A fresh empty directory under the system's temporary directory.
std::string make_temp_dir();
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> list_dir(const std::string& dir);

}  // namespace host_test
