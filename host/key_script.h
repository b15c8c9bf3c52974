// Key scripts: keys and waits that a run types into the machine, and the
// feeder that types them in virtual time.
//
// Grammar (items separated by white space):
//   a single printable character   that key ('A' is shifted a, '1' the digit)
//   esc enter space tab backspace hash f1-f12 up down left right home end
//   pgup pgdn ins del              named keys, any case
//   N f                            wait N frames (e.g. 30f)
//   N s, N ms                      wait seconds or milliseconds of virtual
//                                  time (e.g. 2s, 0.5s, 250ms)
//   # ...                          comment to the end of the line
// A key is typed once the program has taken every key typed before it and
// the waits written before it have passed since then; waits after the last
// key hold the end of the script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/key_codes.h"
#include "pc/clock/clock.h"

namespace pc {
class Machine;
}

namespace host {

struct KeyStep {
  enum Kind : uint8_t { Key, WaitFrames, WaitTime };
  Kind kind;
  DosKey key{};         // Key
  uint64_t frames = 0;  // WaitFrames
  pc::Picos time = 0;   // WaitTime

  bool operator==(const KeyStep&) const = default;
};

struct KeyScript {
  std::vector<KeyStep> steps;
  // Empty when the script parsed; otherwise one line saying what is wrong.
  std::string error;
};

KeyScript parse_key_script(std::string_view text);

// Reads "@FILE" scripts from the file and parses others inline.
KeyScript load_key_script(const std::string& arg);

// Types a script's keys into a machine's keyboard. Front ends call
// observe() at every frame and whenever the program waits for a key; it
// types every key that has come due.
class KeyFeeder {
 public:
  KeyFeeder() = default;
  explicit KeyFeeder(std::vector<KeyStep> steps) : steps_(std::move(steps)) {}

  // Puts `key` before the rest of the script.
  void prepend(DosKey key);
  // Notes the frame count and time; types the keys that are due. Returns
  // true when it typed one.
  bool observe(pc::Machine& machine, uint64_t frames);
  // Every key typed and taken, and the waits after the last one passed
  // (as last seen by observe()).
  bool done() const { return finished_; }
  // The virtual time at which the waits before the next key (or the end of
  // the script) have passed, once the program has taken the keys before;
  // 0 when not known yet.
  pc::Picos due_time() const;
  // Whether the next key (or the end) also waits for frames still to come.
  bool waits_for_frames(uint64_t frames) const;

 private:
  // Sums the waits from next_ up to the next key.
  void gather_wait();

  std::vector<KeyStep> steps_;
  size_t next_ = 0;
  bool anchored_ = false;  // the program has taken every key typed so far
  pc::Picos anchor_time_ = 0;
  uint64_t anchor_frames_ = 0;
  pc::Picos wait_time_ = 0;
  uint64_t wait_frames_ = 0;
  bool gathered_ = false;
  bool finished_ = false;
};

}  // namespace host
