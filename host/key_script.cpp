// Key script parsing and the virtual-time key feeder.
#include "host/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/number_text.h"
#include "pc/machine/machine.h"

namespace host {

namespace {

// A day of virtual time is more than any run needs and far from overflow.
constexpr double kMaxWaitSeconds = 86400.0;
constexpr uint64_t kMaxWaitFrames = 999'999'999;
// A key script file is something a person writes.
constexpr uint64_t kMaxScriptBytes = 16u << 20;
// Tokens longer than this are cut short in messages.
constexpr size_t kShownTokenChars = 40;

// The token as a message shows it: bytes that are not printable as \xHH,
// long tokens cut short.
std::string shown(std::string_view token) {
  std::string out;
  for (size_t i = 0; i < token.size(); ++i) {
    if (i == kShownTokenChars) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(token[i]);
    if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return "'" + out + "'";
}

// A wait token: a decimal number (a point for s and ms) and a unit. False
// when the token is no wait at all; true with `error` set when it is a
// wait that cannot be taken.
bool parse_wait(std::string_view token, KeyStep& step, std::string& error) {
  const size_t unit_at = token.find_first_not_of("0123456789.");
  if (unit_at == 0 || unit_at == std::string_view::npos) return false;
  const std::string_view number = token.substr(0, unit_at);
  const std::string_view unit = token.substr(unit_at);
  if (unit != "f" && unit != "s" && unit != "ms") return false;
  if (number.find_first_of("0123456789") == std::string_view::npos ||
      number.find('.') != number.rfind('.')) {
    return false;
  }
  if (unit == "f") {
    if (number.find('.') != std::string_view::npos) {
      error = "frame counts are whole numbers: " + shown(token);
      return true;
    }
    uint64_t frames = 0;
    if (!parse_count(number, kMaxWaitFrames, frames)) {
      error = "wait too long: " + shown(token);
      return true;
    }
    step = {KeyStep::WaitFrames, {}, frames, 0};
    return true;
  }
  double seconds = 0;
  if (!parse_decimal(number, seconds) ||
      (seconds = unit == "ms" ? seconds / 1000.0 : seconds) > kMaxWaitSeconds) {
    error = "wait too long: " + shown(token);
    return true;
  }
  step = {KeyStep::WaitTime,
          {},
          0,
          static_cast<pc::Picos>(std::llround(seconds * static_cast<double>(pc::kPicosPerSecond)))};
  return true;
}

// The text of a key script file, or false with `error`: only a regular
// file of at most kMaxScriptBytes (never a FIFO, device or directory,
// whose reading could block or never end).
bool read_script_file(const std::string& path, std::string& text, std::string& error) {
  const std::string what = "cannot read key script '" + path + "': ";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = what + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = false;
  if (fstat(fd, &st) != 0) {
    error = what + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = what + "it is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    error = what + "not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > kMaxScriptBytes) {
    error = what + "larger than 16 MB";
  } else {
    ok = true;
    char buf[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = what + std::strerror(errno);
        ok = false;
        break;
      }
      if (got == 0) break;
      text.append(buf, static_cast<size_t>(got));
      // A file that grows while it is read.
      if (text.size() > kMaxScriptBytes) {
        error = what + "larger than 16 MB";
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
  KeyScript script;
  size_t i = 0;
  int item = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view token = text.substr(i, end - i);
    i = end;
    ++item;
    KeyStep step{KeyStep::Key, {}, 0, 0};
    if (token.size() == 1) {
      const auto key = key_for_char(token[0]);
      if (!key) {
        script.error = "key script item " + std::to_string(item) + ": not a key: " + shown(token);
        return script;
      }
      step.key = *key;
    } else if (const auto key = key_for_name(token)) {
      step.key = *key;
    } else if (!parse_wait(token, step, script.error)) {
      script.error = "key script item " + std::to_string(item) + ": unknown key or wait " +
                     shown(token) + " (keys: a single character or a name such as esc, " +
                     "enter, f1, up; waits: 30f, 2s, 250ms)";
      return script;
    }
    if (!script.error.empty()) {
      script.error = "key script item " + std::to_string(item) + ": " + script.error;
      return script;
    }
    script.steps.push_back(step);
  }
  return script;
}

KeyScript load_key_script(const std::string& arg) {
  if (arg.empty() || arg[0] != '@') return parse_key_script(arg);
  const std::string path = arg.substr(1);
  std::string text;
  KeyScript script;
  if (!read_script_file(path, text, script.error)) return script;
  script = parse_key_script(text);
  if (!script.error.empty()) script.error = path + ": " + script.error;
  return script;
}

void KeyFeeder::prepend(DosKey key) {
  steps_.insert(steps_.begin() + static_cast<std::ptrdiff_t>(next_),
                KeyStep{KeyStep::Key, key, 0, 0});
  gathered_ = false;
}

void KeyFeeder::gather_wait() {
  if (gathered_) return;
  wait_time_ = 0;
  wait_frames_ = 0;
  while (next_ < steps_.size() && steps_[next_].kind != KeyStep::Key) {
    wait_time_ += steps_[next_].time;
    wait_frames_ += steps_[next_].frames;
    ++next_;
  }
  gathered_ = true;
}

bool KeyFeeder::observe(pc::Machine& machine, uint64_t frames) {
  bool typed = false;
  while (true) {
    // The previous key still sits in the buffer: the program has not taken it.
    if (machine.keyboard.code_waiting()) return typed;
    if (!anchored_) {
      anchored_ = true;
      anchor_time_ = machine.now();
      anchor_frames_ = frames;
    }
    gather_wait();
    const bool waited =
        machine.now() >= anchor_time_ + wait_time_ && frames >= anchor_frames_ + wait_frames_;
    if (!waited) return typed;
    if (next_ >= steps_.size()) {
      finished_ = true;
      return typed;
    }
    const DosKey key = steps_[next_].key;
    machine.keyboard.push(key.ascii, key.scan);
    ++next_;
    gathered_ = false;
    anchored_ = false;
    typed = true;
  }
}

pc::Picos KeyFeeder::due_time() const {
  if (!anchored_ || !gathered_) return 0;
  return anchor_time_ + wait_time_;
}

bool KeyFeeder::waits_for_frames(uint64_t frames) const {
  return anchored_ && gathered_ && frames < anchor_frames_ + wait_frames_;
}

}  // namespace host
