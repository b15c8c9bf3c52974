// Key script parsing and the virtual-time key feeder.
#include "host/key_script.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "pc/machine/machine.h"

namespace host {

namespace {

// A wait token: digits (a decimal point for s and ms) and a unit.
bool parse_wait(std::string_view token, KeyStep& step, std::string& error) {
  size_t digits_end = 0;
  bool dot = false;
  while (digits_end < token.size() &&
         (std::isdigit(static_cast<unsigned char>(token[digits_end])) ||
          (token[digits_end] == '.' && !dot))) {
    dot = dot || token[digits_end] == '.';
    ++digits_end;
  }
  if (digits_end == 0 || digits_end == token.size()) return false;
  const std::string number(token.substr(0, digits_end));
  const std::string_view unit = token.substr(digits_end);
  if (number == ".") return false;
  const double value = std::stod(number);
  if (unit == "f") {
    if (dot) {
      error = "frame counts are whole numbers: '" + std::string(token) + "'";
      return true;
    }
    if (number.size() > 9) {
      error = "wait too long: '" + std::string(token) + "'";
      return true;
    }
    step = {KeyStep::WaitFrames, {}, static_cast<uint64_t>(std::stoull(number)), 0};
    return true;
  }
  double seconds = 0;
  if (unit == "s") {
    seconds = value;
  } else if (unit == "ms") {
    seconds = value / 1000.0;
  } else {
    return false;
  }
  // A day of virtual time is more than any run needs and far from overflow.
  if (seconds > 86400.0) {
    error = "wait too long: '" + std::string(token) + "'";
    return true;
  }
  step = {KeyStep::WaitTime,
          {},
          0,
          static_cast<pc::Picos>(std::llround(seconds * static_cast<double>(pc::kPicosPerSecond)))};
  return true;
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
        script.error = "key script item " + std::to_string(item) + ": not a key";
        return script;
      }
      step.key = *key;
    } else if (const auto key = key_for_name(token)) {
      step.key = *key;
    } else if (!parse_wait(token, step, script.error)) {
      script.error = "key script item " + std::to_string(item) + ": unknown key or wait '" +
                     std::string(token) + "' (keys: a single character or a name such as esc, " +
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    KeyScript failed;
    failed.error = "cannot read key script '" + path + "'";
    return failed;
  }
  std::ostringstream text;
  text << in.rdbuf();
  KeyScript script = parse_key_script(text.str());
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
