// A headless host for end-to-end runs of the program with wxl's own rules
// (host::ScriptedHost): keys typed by the key feeder in virtual time, the
// run ending at its frame limit, when the program waits for a key and the
// script has none left, or after the demonstration it stops after; frames
// counted and hashed, standard output captured.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/scripted_host.h"
#include "pc/machine/host.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"

namespace demo_test {

class ScriptHost final : public host::ScriptedHost {
 public:
  // Throws std::invalid_argument when the script does not parse. The run
  // ends after `frame_limit` frames (0: no limit), as wxl --frames ends it.
  explicit ScriptHost(const std::string& script, uint64_t frame_limit = 0);

  void frame(pc::Machine& machine, const pc::Frame& frame) override;
  void wait_key(pc::Machine& machine) override;
  void console_output(std::string_view text) override { output_ += text; }

  // Called when the demonstration the run stops after has returned: as
  // wxl --demo does, the run ends at the first frame scanned wholly after
  // (the one that shows its last picture complete).
  void demo_returned(pc::Machine& machine);
  // The program waited for a key after the script's last one.
  bool starved() const { return ended() && end_status() == host::kExitNoKeysLeft; }
  // Every key typed and taken, and the waits after the last one passed.
  using ScriptedHost::script_done;
  // Keeps a hash of every frame's pixels (off by default: it costs time).
  void keep_frame_hashes() { hash_frames_ = true; }
  const std::vector<uint64_t>& frame_hashes() const { return hashes_; }
  uint64_t frames() const { return frames_seen(); }
  const std::string& output() const { return output_; }

 private:
  bool hash_frames_ = false;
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
// waits for a key after the script's last, or after `frame_limit` frames
// (0: no limit).
struct DemoRun {
  pc::Machine machine;
  ScriptHost host;
  pc::ProgramResult result{};

  // `dir` empty: the build's data directory.
  DemoRun(char key, const std::string& script, pc::MachineConfig config = {},
          const std::string& dir = "", uint64_t frame_limit = 0);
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
