// What every front end does around the machine: builds it from the options,
// shows the DOS prompt, runs the program, types the key script, writes the
// outputs and turns the way the run ended into an exit status. A front end
// (headless runner, window) implements pc::Host on top of it: frame() calls
// on_frame(), wait_key() calls script_key() or wait_for_script().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/frame_hash.h"
#include "host/frame_writer.h"
#include "host/inspect/inspector.h"
#include "host/options.h"
#include "host/output_file.h"
#include "host/recording.h"
#include "host/scripted_host.h"
#include "host/stop_signals.h"
#include "host/wxl.h"
#include "pc/machine/machine.h"

namespace host {

class FrontEnd : public ScriptedHost {
 public:
  explicit FrontEnd(const Options& options);
  ~FrontEnd() override;

  // Reads the key script and opens the outputs; false with a one-line
  // message in `error` (a bad command line).
  bool prepare(std::string& error);
  // Runs `program` (or, as the options say, the self-demonstration) to its
  // end; the exit status.
  int run(const wxl::Program& program);

  void console_output(std::string_view text) override;

 protected:
  // Records the frame, types due keys, applies --frames and --seconds.
  void on_frame(pc::Machine& machine, const pc::Frame& frame);
  const Options& options() const { return options_; }
  // Hooks for the window.
  virtual bool start_display(std::string& /*error*/) { return true; }
  virtual void stop_display() {}
  // The window's inspector (Alt+I): open, it follows every frame (as it
  // does for --inspect-png); nullptr while neither wants it.
  void show_inspector(pc::Machine& machine, bool shown);
  bool inspector_shown() const { return inspector_shown_; }
  inspect::Inspector* inspector() { return following_ ? inspector_.get() : nullptr; }
  // From the front end's stop(): true when it was --inspect-line's, whose
  // mid-frame view the inspector then keeps for --inspect-png.
  bool inspect_mid_frame(pc::Machine& machine);

 private:
  // Writes the outputs at the end of a run: all or none; false (and a
  // message) when one could not be written.
  bool finish_outputs(pc::Machine& machine, const StopSignals& signals);
  void discard_outputs();
  // Says the message that ended the run on standard error.
  void run_ended(const std::string& message) override;

  Options options_;
  OutputFile hashes_;
  FrameHasher hasher_;
  Recording recording_;                  // --record
  std::unique_ptr<FrameWriter> frames_;  // --frames-dir
  // Threads that encode frames for --frames-dir, at most.
  static constexpr unsigned kFrameWriters = 4;
  uint64_t frames_in_dir_ = 0;  // frames written to --frames-dir
  std::string console_text_;    // the program's standard output
  // Follows every frame for --inspect-png and while the window shows it.
  std::unique_ptr<inspect::Inspector> inspector_;
  bool following_ = false;
  bool inspector_shown_ = false;
  bool inspect_line_due_ = false;  // the stop for --inspect-line is set
  bool inspector_kept_ = false;    // it holds --inspect-line's view
  std::vector<uint32_t> mid_frame_picture_;
};

}  // namespace host
