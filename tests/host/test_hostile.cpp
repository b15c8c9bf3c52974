// Hostile and careless invocations of wxl, end to end: crafted numbers and
// key scripts, special files where the program or wxl reads and writes,
// scripts that would never end, signals and failing writes. Each ends, with
// its documented status and one clear message, and leaves either every
// output complete or none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "data_dir.h"
#include "run_wxl.h"

namespace {

using Names = std::vector<std::string>;

// Binary mode and an explicit length keep the bytes exact, so a NUL inside the text reaches the
// file: the "NUL in a key script" case passes 5 bytes, "a b", NUL and "c". The ASSERT leaves just
// this helper, and the caller goes on.
void write_text(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A directory for the program with the sprite file, and `bhole` made by
// `make` (the palette demonstration opens it first).
void picture_dir(const std::string& dir, const std::function<void(const std::string&)>& make) {
  // The directory has to come first, because copy_file does not create missing parents. `make`
  // runs last with the full path of bhole.pcx, so it can put a FIFO, a directory or a link there
  // as freely as a file.
  ASSERT_EQ(mkdir((dir + "/d").c_str(), 0755), 0);
  std::filesystem::copy_file(test_support::data_dir() + "/zubface.pcx", dir + "/d/zubface.pcx");
  make(dir + "/d/bhole.pcx");
}

// A plain picture of 32767 x 32767 positions, about 1 GiB of zeros (a
// sparse file): a long decode.
void huge_picture(const std::string& path) {
  // A PCX header is 128 bytes, and those not named here stay zero.
  unsigned char header[128] = {10, 5, 0, 8};
  // Stores a 16-bit value low byte first, as PCX has it: 32766 is 7FFEh, so FEh goes to `at` and
  // 7Fh to the next byte.
  const auto le16 = [&](int at, int v) {
    header[at] = static_cast<unsigned char>(v);
    header[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  // The largest x and y are inclusive: from 0 to 32766 makes 32767 positions each way. The field
  // at 66 is the length of a row in bytes.
  le16(8, 32766);
  le16(10, 32766);
  le16(66, 32767);
  write_text(path, std::string(reinterpret_cast<char*>(header), sizeof header));
  // Extending the file writes no data. 32767 x 32767 plus the header is 1,073,676,417 bytes, so
  // 1,100,000,000 covers the whole picture and the decode does not end early at the end of the
  // file.
  ASSERT_EQ(truncate(path.c_str(), 1100000000), 0);
}

// A 1 before these zeros is 1e309, past the largest double (about 1.8e308). With "0." before them
// and a 1 behind, the value is 1e-310, below the smallest normal double.
const std::string kZeros(309, '0');
const std::string kLongName244(244, 'a');
// 255 bytes is the usual limit for one file name on Linux, so nothing can be appended to this
// name, while 244 leaves 11 bytes.
const std::string kLongName255(255, 'b');
// A run that goes on until a signal ends it.
const Names kLongRun = {"--headless", "--program",    "selfdemo", "--keys",
                        "86000s x",   "--record",     "r.gif",    "--frame-hashes",
                        "h",          "--screenshot", "s.png"};

// The cases fill this by position, so one that needs a late field must spell out those before it:
// a size limit is written as 0, false, 1000. New fields belong at the end, with a default.
struct Case {
  const char* name;
  std::function<void(const std::string& dir)> setup;  // makes files in the run's directory
  Names args;
  // A run ended by a signal is expected to give 128 plus the signal's number: 130 for SIGINT (2),
  // 143 for SIGTERM (15), 129 for SIGHUP (1) and 141 for SIGPIPE (13).
  int status;
  const char* message;  // a part of standard error
  // Compared as a whole vector with what list_dir returns, so both the names and their order
  // count. Files made by `setup` belong in it too.
  Names left;           // the run's directory afterwards
  int signal = 0;       // sent 0.7 s into the run
  // The loop then makes "stdin-fifo" in the run's directory, so `left` has to name it.
  bool stdin_fifo = false;
  uint64_t file_size_limit = 0;
  bool broken_pipe = false;
};

// Lets the loop call `setup` for each case without testing for an empty function, which would
// throw.
const auto kNothing = [](const std::string&) {};

TEST(Hostile, EveryInvocationEndsWithItsStatusMessageAndFiles) {
  const Case cases[] = {
      // Numbers: decimal, range-checked, never an exception.
      {"wait of 310 digits (s)",
       kNothing,
       {"--headless", "--keys", "1" + kZeros + "s"},
       2,
       "wait too long: '1000",
       {}},
      {"wait of 310 digits (f)",
       kNothing,
       {"--headless", "--keys", "1" + kZeros + "f"},
       2,
       "wait too long",
       {}},
      {"wait of 310 digits (ms)",
       kNothing,
       {"--headless", "--keys", "1" + kZeros + "ms"},
       2,
       "wait too long",
       {}},
      {"wait below a picosecond",
       kNothing,
       {"--headless", "--program", "selfdemo", "--keys", "0." + kZeros + "1ms", "--frames", "3"},
       0,
       "(3 frames)",
       {}},
      {"hexadecimal seconds",
       kNothing,
       {"--headless", "--seconds", "0x10"},
       2,
       "--seconds takes seconds above 0",
       {}},
      {"leading zeros in a wait",
       kNothing,
       {"--headless", "--program", "selfdemo", "--keys", "0000000001f x"},
       0,
       "ran ",
       {}},
      // Key script files.
      {"NUL in a key script",
       [](const std::string& d) { write_text(d + "/k", std::string("a b\0c", 5)); },
       {"--headless", "--keys", "@k"},
       2,
       "unknown key or wait 'b\\x00c' (keys:",
       {"k"}},
      {"key script /dev/zero",
       kNothing,
       {"--headless", "--keys", "@/dev/zero"},
       2,
       "cannot read key script '/dev/zero': not a regular file",
       {}},
      {"key script a directory",
       [](const std::string& d) { mkdir((d + "/kd").c_str(), 0755); },
       {"--headless", "--keys", "@kd"},
       2,
       "cannot read key script 'kd': it is a directory",
       {"kd"}},
      {"key script a FIFO",
       [](const std::string& d) { mkfifo((d + "/kf").c_str(), 0600); },
       {"--headless", "--keys", "@kf"},
       2,
       "cannot read key script 'kf': not a regular file",
       {"kf"}},
      {"key script of 17 MB",
       [](const std::string& d) {
         // The file is created empty and then extended to 17 x 1048576 = 17825792 bytes, just over
         // the 16 MB limit, with no data written.
         write_text(d + "/kb", "");
         ASSERT_EQ(truncate((d + "/kb").c_str(), 17 << 20), 0);
       },
       {"--headless", "--keys", "@kb"},
       2,
       "cannot read key script 'kb': larger than 16 MB",
       {"kb"}},
      // Picture files that are not regular files cannot be opened: the
      // demonstration says so and waits for its key.
      {"picture file a FIFO",
       [](const std::string& d) {
         // Opening a FIFO for reading normally blocks until a writer comes, and none comes here. A
         // run that opened it so would end only at the time limit.
         picture_dir(d, [](const std::string& p) { mkfifo(p.c_str(), 0600); });
       },
       {"--headless", "--dir", "d", "--demo", "h", "--keys", "2s space", "--screenshot", "s.png"},
       0,
       "wrote s.png",
       {"d", "s.png"}},
      {"picture file a directory",
       [](const std::string& d) {
         // On Linux a directory can be opened for reading with fopen and fails only at the first
         // read, so a successful open alone would not tell it from a picture.
         picture_dir(d, [](const std::string& p) { mkdir(p.c_str(), 0755); });
       },
       {"--headless", "--dir", "d", "--demo", "h", "--keys", "2s space", "--screenshot", "s.png"},
       0,
       "wrote s.png",
       {"d", "s.png"}},
      {"picture file a link to /dev/stdin",
       [](const std::string& d) {
         // The link leads to whatever the run has as standard input. The last field of this case
         // makes that a FIFO, so the link's target is no regular file either.
         picture_dir(d, [](const std::string& p) { symlink("/dev/stdin", p.c_str()); });
       },
       {"--headless", "--dir", "d", "--demo", "h", "--keys", "2s space", "--screenshot", "s.png"},
       0,
       "wrote s.png",
       {"d", "s.png", "stdin-fifo"},
       0,
       true},
      // A program that tests for a key without waiting, out of keys.
      {"animation with no keys left",
       kNothing,
       {"--headless", "--keys", "h"},
       3,
       "the program waits for a key and the key script has none left",
       {}},
      {"animation after a trailing wait",
       kNothing,
       {"--headless", "--keys", "h 2s"},
       3,
       "the program waits for a key and the key script has none left",
       {}},
      {"animation held by --seconds",
       kNothing,
       {"--headless", "--keys", "h", "--seconds", "3"},
       0,
       "ran 3.0",
       {}},
      {"menu held by --seconds", kNothing, {"--headless", "--seconds", "2"}, 0, "ran 2.0", {}},
      {"waiting program held by --frames",
       kNothing,
       {"--headless", "--program", "selfdemo", "--frames", "10", "--frame-hashes", "h"},
       0,
       "(10 frames)",
       {"h"}},
      {"advice when out of keys", kNothing, {"--headless"}, 3, "--keys \"a 2s esc\"", {}},
      // Output paths.
      {"screenshot onto a FIFO",
       [](const std::string& d) { mkfifo((d + "/s.png").c_str(), 0600); },
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--screenshot", "s.png"},
       2,
       "cannot write 's.png': it exists and is not a regular file",
       {"s.png"}},
      {"screenshot onto a device",
       [](const std::string& d) { mknod((d + "/s.png").c_str(), S_IFCHR | 0600, makedev(1, 3)); },
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--screenshot", "s.png"},
       2,
       "cannot write 's.png': it exists and is not a regular file",
       {"s.png"}},
      {"screenshot onto a symbolic link",
       [](const std::string& d) {
         // The link is relative, so it resolves beside itself to "real". That is a regular file,
         // which means the refusal must come from the link and not from its target.
         write_text(d + "/real", "keep");
         symlink("real", (d + "/s.png").c_str());
       },
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--screenshot", "s.png"},
       2,
       "cannot write 's.png': it exists and is not a regular file",
       {"real", "s.png"}},
      {"frame hashes onto a directory",
       [](const std::string& d) { mkdir((d + "/h").c_str(), 0755); },
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--frame-hashes", "h"},
       2,
       "cannot write 'h': it exists and is not a regular file",
       {"h"}},
      {"name of 244 characters",
       kNothing,
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--frame-hashes", kLongName244},
       0,
       "wrote aaaa",
       {kLongName244}},
      {"name of 255 characters",
       kNothing,
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--screenshot", kLongName255},
       0,
       "wrote bbbb",
       {kLongName255}},
      {"output in a missing directory",
       kNothing,
       {"--headless", "--program", "selfdemo", "--record", "no/r.gif"},
       2,
       "cannot write 'no/r.gif': No such file or directory",
       {}},
      // A write that fails (a file size limit, as a full disk) at the end
      // of a run out of keys: the failure shows in the status.
      {"write failure after status 3",
       kNothing,
       {"--headless", "--program", "selfdemo", "--keys", "2s", "--frame-hashes", "h"},
       1,
       "cannot write 'h': File too large",
       {},
       0,
       false,
       1000},
      {"write failure of a frame",
       kNothing,
       {"--headless", "--program", "selfdemo", "--keys", "1s x", "--frames-dir", "fr",
        "--frame-hashes", "h"},
       1,
       "cannot write 'fr/frame-0000",
       {"fr"},
       0,
       false,
       1000},
      // Signals: no output, or the frames so far of --frames-dir.
      {"SIGINT", kNothing, kLongRun, 130, "interrupted; no output written", {}, SIGINT},
      {"SIGTERM", kNothing, kLongRun, 143, "interrupted; no output written", {}, SIGTERM},
      {"SIGHUP", kNothing, kLongRun, 129, "interrupted; no output written", {}, SIGHUP},
      {"SIGPIPE",
       kNothing,
       {"--headless", "--adapter", "ega", "--frame-hashes", "h"},
       141,
       "interrupted; no output written",
       {},
       0,
       false,
       0,
       true},
      {"SIGINT with --frames-dir",
       kNothing,
       {"--headless", "--program", "selfdemo", "--keys", "86000s x", "--frames-dir", "fr",
        "--frame-hashes", "h"},
       130,
       "interrupted; fr keeps frames 0 to",
       {"fr"},
       SIGINT},
      {"SIGINT in a long picture decode",
       [](const std::string& d) { picture_dir(d, huge_picture); },
       {"--headless", "--dir", "d", "--demo", "h", "--keys", "2s space", "--screenshot", "s.png"},
       130,
       "interrupted; no output written",
       {"d"},
       SIGINT},
  };
  // Each case gets its own directory, so the listing at the end shows what this run left and
  // nothing from an earlier one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = host_test::make_temp_dir();
    c.setup(dir);
    // mknod fails without the privilege, and the missing node is the sign to skip the case. The
    // std::string makes this a comparison of text and not of pointers.
    if (c.name == std::string("screenshot onto a device") &&
        !host_test::file_exists(dir + "/s.png")) {
      continue;  // making a device node needs root
    }
    host_test::RunRequest request;
    request.args = c.args;
    request.cwd = dir;
    // Empty display names keep the result from depending on the desktop of the machine that runs
    // the tests.
    request.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    request.timeout_seconds = 30;
    request.file_size_limit = c.file_size_limit;
    request.stdout_broken_pipe = c.broken_pipe;
    if (c.stdin_fifo) {
      // Made after `setup` and before the start, since the run's standard input is taken from this
      // path.
      ASSERT_EQ(mkfifo((dir + "/stdin-fifo").c_str(), 0600), 0);
      request.stdin_path = dir + "/stdin-fifo";
    }
    // The captured output goes to a second directory; in `dir` it would show up in the listing
    // compared with `left`.
    const std::string capture = host_test::make_temp_dir();
    // Returns while the run is still going, which leaves room to send a signal before finish_wxl
    // waits for the end.
    const int pid = host_test::start_wxl(request, capture);
    double limit = request.timeout_seconds;
    if (c.signal != 0) {
      // Time for the run to get past its start-up and into its work, so that the signal interrupts
      // something.
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      kill(pid, c.signal);
      // A signal ends any run within a fraction of a second.
      limit = 3;
    }
    const host_test::RunResult r = host_test::finish_wxl(pid, capture, limit);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Status 2 stands for a refused invocation: exactly one line of standard error, starting with
    // the program's name. rfind with position 0 can match only at the start, so it tests the
    // prefix.
    if (c.status == 2) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.err.rfind("wxl: ", 0), 0u) << r.err;
    }
    // A NUL from a key script must come out escaped, as in 'b\x00c', and not as the raw byte.
    EXPECT_EQ(r.err.find('\0'), std::string::npos);
    // Exact equality also catches a partial or temporary file left behind, not just a missing
    // output.
    EXPECT_EQ(host_test::list_dir(dir), c.left);
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(capture);
  }
}

}  // namespace
