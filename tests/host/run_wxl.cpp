// Process helpers for the end-to-end tests (POSIX fork and exec).
#include "run_wxl.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace host_test {

// Runs a program in a child process with its output sent to files, then gathers those files and
// the exit status. `run_wxl` does it in one call; a caller of `start_wxl` can act while the
// program runs, but must then give `finish_wxl` the same capture directory. `make_temp_dir`
// returns an empty string when it cannot create one.
std::string make_temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base != nullptr ? base : "/tmp") + "/wxl-test-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) return "";
  return templ;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The iterator's order is unspecified, hence the sort; a directory that cannot be opened throws.
std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The parent returns at once, with -1 if the fork failed. The child never returns: it exits with
// 126 when a setup step it checks fails and 127 when execv does.
int start_wxl(const RunRequest& request, const std::string& capture_dir) {
  const std::string out = capture_dir + "/stdout";
  const std::string err = capture_dir + "/stderr";
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Child.
  if (!request.cwd.empty() && chdir(request.cwd.c_str()) != 0) _exit(126);
  // Opened after the chdir, so a relative `capture_dir` would be taken from `request.cwd`.
  const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fo < 0 || fe < 0) _exit(126);
  dup2(fo, 1);
  dup2(fe, 2);
  if (request.stdout_broken_pipe) {
    int fds[2];
    if (pipe(fds) != 0) _exit(126);
    // No process holds the read end now, so a write to standard output raises SIGPIPE.
    close(fds[0]);
    dup2(fds[1], 1);
  }
  if (!request.stdin_path.empty()) {
    // O_NONBLOCK lets a FIFO without a writer open at once; the flag is then cleared so that reads
    // block as usual.
    const int fi = open(request.stdin_path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fi < 0) _exit(126);
    fcntl(fi, F_SETFL, 0);
    dup2(fi, 0);
  }
  if (request.file_size_limit != 0) {
    // A write past the limit then fails with EFBIG, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{request.file_size_limit, request.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // putenv keeps the pointer it is given, so each string gets a copy that is not freed.
  for (const std::string& e : request.env) putenv(strdup(e.c_str()));
  const char* binary = request.binary.empty() ? WXL_BINARY : request.binary.c_str();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary));
  for (const std::string& a : request.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(binary, argv.data());
  _exit(127);
}

RunResult finish_wxl(int pid, const std::string& capture_dir, double timeout_seconds) {
  RunResult r;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int64_t>(timeout_seconds * 1000));
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      // Reaps the killed child and normally yields SIGKILL (9), reported as 128 + 9 = 137.
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = read_file(capture_dir + "/stdout");
  r.err = read_file(capture_dir + "/stderr");
  return r;
}

std::set<std::string> loaded_objects(const std::string& err) {
  // The loader's lines: "  1234:\tfile=libc.so.6 [0];  needed by ...".
  std::set<std::string> names;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("file=");
    const size_t end = line.find(" [", at);
    if (at == std::string::npos || end == std::string::npos) continue;
    const std::string name = line.substr(at + 5, end - at - 5);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, keeping the whole name;
    // "/lib/libc.so.6" becomes "libc.so.6".
    names.insert(name.substr(name.rfind('/') + 1));
  }
  return names;
}

// The capture directory is a fresh one, so the output files do not show up in `request.cwd`.
RunResult run_wxl(const RunRequest& request) {
  const std::string capture = make_temp_dir();
  const int pid = start_wxl(request, capture);
  return finish_wxl(pid, capture, request.timeout_seconds);
}

}  // namespace host_test
