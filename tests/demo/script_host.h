// A headless host for end-to-end runs of the program: types a key script in
// virtual time through the wxl command's feeder (host/key_script.h gives the
// grammar and when each key is typed), counts and hashes frames, captures
// standard output, and can stop the run after a number of frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "pc/machine/host.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"

namespace demo_test {

class ScriptHost : public pc::Host {
 public:
  // Throws std::invalid_argument when the script does not parse.
  explicit ScriptHost(const std::string& script);

  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  void console_output(std::string_view text) override { output_ += text; }

  // Powers the machine off once this many frames have been delivered.
  void stop_after_frames(uint64_t frames) { frame_limit_ = frames; }
  // A run that stops after a demonstration then ends, as `wxl --demo` does,
  // at the first frame scanned wholly after the demonstration returned (the
  // one that shows its last picture complete), rather than at once.
  void show_last_picture() { show_last_picture_ = true; }
  // Called when the demonstration the run stops after has returned.
  void demo_returned(pc::Machine& machine);
  // The program waited for a key after the script's last one.
  bool starved() const { return starved_; }
  // Every key typed and taken, and the waits after the last one passed.
  bool script_done() const { return feeder_.done(); }
  // Keeps a hash of every frame's pixels (off by default: it costs time).
  void keep_frame_hashes() { hash_frames_ = true; }
  const std::vector<uint64_t>& frame_hashes() const { return hashes_; }
  uint64_t frames() const { return frames_; }
  const std::string& output() const { return output_; }

 private:
  host::KeyFeeder feeder_;
  uint64_t frame_limit_ = UINT64_MAX;
  bool show_last_picture_ = false;
  bool end_at_next_frame_ = false;
  pc::Picos end_request_time_ = 0;
  pc::Picos last_period_ = 0;
  bool starved_ = false;
  bool hash_frames_ = false;
  uint64_t frames_ = 0;
  std::vector<uint64_t> hashes_;
  std::string output_;
};

// Directory of the picture files the build makes.
std::string data_dir();

// A fresh empty directory under the system's temporary one, removed with
// everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One run of the program from a fresh start on `machine` with `host`;
// `stop_after` is the key of the demonstration after which the run ends
// (0 for none).
pc::ProgramResult run_demo_program(pc::Machine& machine, ScriptHost& host, char stop_after = 0);

// A run that ends when the demonstration of `key` returns, when the program
// waits for a key after the script's last, or after `frame_limit` frames.
struct DemoRun {
  pc::Machine machine;
  ScriptHost host;
  pc::ProgramResult result{};

  // `dir` empty: the build's data directory.
  DemoRun(char key, const std::string& script, pc::MachineConfig config = {},
          const std::string& dir = "", uint64_t frame_limit = UINT64_MAX);
  // The run ended because the demonstration returned.
  bool stopped_after_demo() const {
    return result.end == pc::ProgramEnd::PoweredOff && !host.starved();
  }
};

// A run from the build's data directory that ends as DemoRun's does, with
// its port traffic (no memory accesses) recorded.
struct TracedRun {
  pc::Machine machine;
  ScriptHost host;
  pc::Trace trace;
  pc::ProgramResult result{};

  TracedRun(char key, const std::string& script);
};

// Pixel (x, y) of the page whose row 0 is at `page_offset`, `row_bytes`
// bytes per row per plane.
uint8_t pixel(const pc::Machine& machine, int x, int y, uint32_t page_offset = 0,
              uint32_t row_bytes = 80);

// Bit `col` (0 = leftmost) of row `row` of glyph `code` in the 8x8 set
// that vector 43h points at.
bool glyph_bit(pc::Machine& machine, int code, int row, int col);

// What load_pcx (flags 2 | 8) gives for file `name` in `dir` on a fresh
// machine: its result, sizes, the stored pixels and the palette as handed
// back (0-63), and the far heap's blocks in use once the buffers are freed.
struct LoadedPicture {
  int16_t result = 0;
  int16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
  uint32_t blocks_left = 0;
};
LoadedPicture load_picture(const std::string& dir, const char* name);

// The palette of a PCX file in the data directory, in the DAC's 0-63
// range (its last 768 bytes shifted right by 2).
std::vector<uint8_t> file_palette(const std::string& name);
// DAC entry i as red, green, blue, 0-63.
std::array<uint8_t, 3> dac_entry(const pc::Machine& machine, int i);

// Start addresses programmed into the CRTC (registers 0Ch and 0Dh), one
// entry per completed pair of writes, in order.
std::vector<uint16_t> start_addresses(const pc::Trace& trace);

}  // namespace demo_test
