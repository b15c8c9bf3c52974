// The run around the program: machine, DOS prompt, program, outputs.
#include "host/front_end.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <thread>

#include "host/frame_hash.h"
#include "host/monitor_picture.h"
#include "host/picture.h"
#include "host/png_writer.h"
#include "host/prompt.h"
#include "host/selfdemo.h"
#include "host/stop_signals.h"
#include "host/vram_dump.h"
#include "pc/machine/program.h"

namespace host {

namespace {

// Messages go to stderr, so they stay apart from the program's own text, which console_output
// writes to stdout.
void say(const std::string& message) {
  std::fprintf(stderr, "wxl: %s\n", message.c_str());
}

}  // namespace

FrontEnd::FrontEnd(const Options& options)
    : ScriptedHost(RunLimits{options.frames, options.seconds}), options_(options) {}

FrontEnd::~FrontEnd() = default;

// Stops at the first thing that fails, with the reason in error. Files opened before that point
// stay open. The inspector is only made here; run() attaches it once there is a machine to follow.
bool FrontEnd::prepare(std::string& error) {
  if (!options_.keys.empty()) {
    KeyScript script = load_key_script(options_.keys);
    if (!script.error.empty()) {
      error = script.error;
      return false;
    }
    feeder() = KeyFeeder(std::move(script.steps));
  }
  // Prepended after the script has replaced the feeder: the other way round, the assignment above
  // would drop this key.
  if (options_.demo_key != 0) feeder().prepend(*key_for_char(options_.demo_key));
  struct stat st;
  if (stat(options_.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "--dir: '" + options_.dir + "' is not a directory";
    return false;
  }
  // Outputs written at the end are tried now, so a bad path fails at once.
  for (const std::string* path :
       {&options_.screenshot, &options_.dump_vram, &options_.inspect_png}) {
    if (path->empty()) continue;
    OutputFile probe;
    if (!probe.open(*path)) {
      error = probe.error();
      return false;
    }
  }
  if (!options_.frames_dir.empty()) {
    if (!ensure_directory(options_.frames_dir, error)) return false;
    std::function<Picture(const Picture&)> shape;
    // Without --aspect-png the shape stays empty, and that is what lets FrameWriter try indexed
    // rows; with a shape every frame takes the slower picture path.
    if (options_.aspect_png) {
      shape = [this](const Picture& p) { return monitor_picture(p, options_); };
    }
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one
    // worker, and caps large machines at kFrameWriters.
    frames_ = std::make_unique<FrameWriter>(options_.frames_dir, shape,
                                            std::clamp(cores, 1u, kFrameWriters));
  }
  if (!options_.frame_hashes.empty() && !hashes_.open(options_.frame_hashes)) {
    error = hashes_.error();
    return false;
  }
  if (!options_.record.empty()) {
    int w = 0, h = 0;
    window_size_for_scale(options_.scale > 0 ? options_.scale : 2, false, w, h);
    if (!recording_.open(options_.record, w, h)) {
      error = recording_.error();
      return false;
    }
  }
  if (options_.record_format != RecordFormat::Gif && !video_recording_built_in()) {
    error =
        "--record-format: video recording is not built in (this wxl was built without "
        "FFmpeg's libraries)";
    return false;
  }
  if (!options_.inspect_png.empty()) {
    inspector_ = std::make_unique<inspect::Inspector>();
    if (options_.inspect_planes) inspector_->layout = inspect::MemoryLayout::Planes;
  }
  return true;
}

// The text is kept as well as printed, because run() hands all of it to write_prompt_after_exit
// when the program has ended. The flush shows it at once even when stdout is a pipe or a file.
void FrontEnd::console_output(std::string_view text) {
  console_text_.append(text);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Returns the exit status: kExitFailed for a failed display or output, 128 plus the signal when
// interrupted, the host's status when the host ended the run, else the program's own.
int FrontEnd::run(const wxl::Program& program) {
  // Installed before the display opens, so that a signal at any time ends
  // the run as documented.
  StopSignals signals;
  std::string error;
  if (!start_display(error)) {
    say(error);
    // prepare() may already have opened the hash and recording files.
    discard_outputs();
    return kExitFailed;
  }
  pc::MachineConfig config;
  config.adapter = options_.adapter;
  config.bus = options_.bus;
  config.speed = options_.speed;
  config.dir = options_.dir;
  pc::Machine machine(config);
  const bool given = options_.program == ProgramChoice::Demo;
  if (given) {
    write_prompt(machine, program.about, program.command);
  } else {
    write_prompt(machine, false);
  }
  // Attached after the prompt is written, so none of this object's callbacks run while the screen
  // is being set up.
  machine.set_host(this);
  if (inspector_ != nullptr) {
    inspector_->follow(machine);
    following_ = true;
  }

  void (*entry)() = selfdemo_main;
  // With --demo the run ends when that menu item returns and its last
  // picture has been displayed.
  const bool hooked = given && options_.demo_key != 0 && program.set_after_item_hook != nullptr;
  if (given) {
    if (program.reset != nullptr) program.reset();
    if (hooked) {
      // The hook holds a reference to the local machine, so it has to be taken off before run()
      // returns. The empty message makes run_ended print nothing.
      program.set_after_item_hook(
          [this, &machine](char /*key*/) { end_run_after_frame(machine, 0, ""); });
    }
    entry = program.entry;
  }
  const auto wall_start = std::chrono::steady_clock::now();
  signals.watch(&machine);
  const pc::ProgramResult result = pc::run_program(machine, entry);
  // The prompt comes back only when the program left by itself; a run the host ended, or a machine
  // powered off, keeps its last picture.
  if (!ended() && result.end != pc::ProgramEnd::PoweredOff) {
    write_prompt_after_exit(machine, console_text_);
  }
  signals.watch(nullptr);
  // Taken before the queued frames and the outputs are finished, so the time in the headless line
  // leaves that file writing out.
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
  if (hooked) program.set_after_item_hook(nullptr);
  // following_ is read again here because show_inspector can change it during the run. The
  // inspector object outlives the stop: finish_outputs still draws from it.
  if (following_) inspector_->stop(machine);
  following_ = false;
  machine.set_host(nullptr);
  // The frames still being written are finished before anything else.
  if (frames_ != nullptr && !frames_->finish() && !ended()) {
    // A write can fail after the last add() returned true, so the failure may first show up in
    // finish().
    end_run(machine, kExitFailed, frames_->error() + "; no other output written");
  }

  // Stays 0 when the machine was powered off. A program that exits with 3 gives 3, unless the host
  // ended the run first.
  int status = 0;
  if (ended()) {
    status = end_status();
  } else if (result.end == pc::ProgramEnd::Exited) {
    status = result.status;
  }
  if (signals.caught() == 0 && ended() && status == kExitFailed) {
    // The run failed (a frame could not be written): no other output.
    discard_outputs();
  } else if (signals.caught() == 0) {
    if (!finish_outputs(machine, signals)) status = kExitFailed;
  }
  // Asked afresh rather than as an else: a signal may arrive while finish_outputs is working, and
  // it then overrides the status set above.
  if (signals.caught() != 0) {
    // An interrupted run leaves its outputs unwritten, the frames written
    // so far apart.
    discard_outputs();
    // The shell's convention for a death by signal: SIGINT, number 2, gives 130.
    status = 128 + signals.caught();
    // The count is one more than the last frame's number: 120 frames are reported as 0 to 119.
    // With no frames there is no last number, hence the separate message.
    say(frames_in_dir_ == 0 ? std::string("interrupted; no output written")
                            : "interrupted; " + options_.frames_dir + " keeps frames 0 to " +
                                  std::to_string(frames_in_dir_ - 1) + ", no other output written");
  }
  if (options_.headless) {
    char line[160];
    std::snprintf(line, sizeof line, "ran %.2f s of virtual time (%llu frames) in %.2f s",
                  seconds_of(machine.now()), static_cast<unsigned long long>(frames_seen()),
                  wall.count());
    say(line);
  }
  stop_display();
  return status;
}

// Drops the two outputs that grow during the run; the others are local to finish_outputs. It can
// run twice in one run, when an output fails and a signal is caught as well, and also for outputs
// that were never opened.
void FrontEnd::discard_outputs() {
  hashes_.discard();
  recording_.discard();
}

// Works in two phases: write and close every file, then publish them. Returns false on a failure,
// but true when a signal cut it short, since run() checks for that itself.
bool FrontEnd::finish_outputs(pc::Machine& machine, const StopSignals& signals) {
  // Every output is written to its temporary file first; only when all
  // are complete are they put in place, together.
  bool ok = true;
  const pc::Frame* last = machine.last_frame();
  OutputFile shot;
  OutputFile dump;
  OutputFile inspected;
  // Clearing ok makes each later step skip itself, so the first failure is the one reported.
  const auto fail = [&ok](const std::string& message) {
    say(message);
    ok = false;
  };
  if (!options_.screenshot.empty()) {
    if (last == nullptr) {
      fail("no screenshot: the machine displayed no frame");
    } else if (!shot.open(options_.screenshot)) {
      fail(shot.error());
    } else {
      Picture p = picture_from_frame(*last);
      if (options_.aspect_png) p = monitor_picture(p, options_);
      std::string error;
      if (!write_png(shot.file(), p, error)) {
        fail("cannot write '" + options_.screenshot + "': " + error);
      } else if (!shot.close()) {
        fail(shot.error());
      }
    }
  }
  if (ok && !options_.inspect_png.empty()) {
    // The inspector exists here because prepare() made it for --inspect-png.
    if (!inspector_->has_frame()) {
      fail("no inspector view: the machine displayed no frame");
    } else if (!inspected.open(options_.inspect_png)) {
      fail(inspected.error());
    } else {
      const inspect::Canvas view = inspector_->draw();
      Picture p;
      p.width = static_cast<uint16_t>(view.width);
      p.height = static_cast<uint16_t>(view.height);
      p.rgb = view.rgb;
      std::string error;
      if (!write_png(inspected.file(), p, error)) {
        fail("cannot write '" + options_.inspect_png + "': " + error);
      } else if (!inspected.close()) {
        fail(inspected.error());
      }
    }
  }
  if (ok && !options_.dump_vram.empty()) {
    if (!dump.open(options_.dump_vram)) {
      fail(dump.error());
    } else {
      const std::vector<uint8_t> bytes = vram_dump(machine);
      std::fwrite(bytes.data(), 1, bytes.size(), dump.file());
      if (!dump.close()) fail(dump.error());
    }
  }
  if (ok && hashes_.file() != nullptr && !hashes_.close()) fail(hashes_.error());
  if (ok && recording_.is_open()) {
    // The recording ends one period after the last frame's time, so that frame gets its full
    // duration; with no frame, it ends at the machine's present time.
    const pc::Picos end = last != nullptr ? last->time + last->period : machine.now();
    if (!recording_.finish(end, false)) fail(recording_.error());
  }
  // One failure drops everything: a finished screenshot is not published when the memory dump
  // fails.
  if (!ok) {
    shot.discard();
    dump.discard();
    inspected.discard();
    discard_outputs();
    say("no output written");
    return false;
  }
  // Collected here and printed after the block below, so that no printing is done while signals
  // are held.
  std::vector<std::string> wrote;
  {
    const StopSignals::Hold hold;
    // Read after the hold begins, so that no signal can slip in between this test and the first
    // publish. The hash and recording files are left for run() to discard.
    if (signals.caught() != 0) {
      shot.discard();
      dump.discard();
      inspected.discard();
      return true;
    }
    // An empty path is an output nobody asked for. A failed publish does not stop the ones after
    // it, and those already in place stay there.
    const auto put = [&](OutputFile& f, const std::string& path, const std::string& note) {
      if (path.empty()) return;
      if (f.publish()) {
        wrote.push_back("wrote " + path + note);
      } else {
        wrote.push_back(f.error());
        ok = false;
      }
    };
    put(shot, options_.screenshot, "");
    put(dump, options_.dump_vram, "");
    put(inspected, options_.inspect_png, "");
    put(hashes_, options_.frame_hashes, "");
    if (!options_.record.empty()) {
      if (recording_.publish()) {
        wrote.push_back("wrote " + options_.record + " (" +
                        std::to_string(recording_.frames_written()) + " frames)");
      } else {
        wrote.push_back(recording_.error());
        ok = false;
      }
    }
  }
  for (const std::string& line : wrote) say(line);
  return ok;
}

void FrontEnd::show_inspector(pc::Machine& machine, bool shown) {
  inspector_shown_ = shown;
  // With --inspect-png this is true either way, so hiding the view never stops or replaces the
  // inspector that the final picture is drawn from.
  const bool follow = shown || !options_.inspect_png.empty();
  if (follow == following_) return;
  if (follow) {
    // A fresh view: nothing changed since a frame it did not follow.
    inspector_ = std::make_unique<inspect::Inspector>();
    if (options_.inspect_planes) inspector_->layout = inspect::MemoryLayout::Planes;
    inspector_->follow(machine);
  } else {
    inspector_->stop(machine);
  }
  following_ = follow;
}

// Returns true only for the stop that on_frame asked for; the flag is cleared so that it is taken
// once.
bool FrontEnd::inspect_mid_frame(pc::Machine& machine) {
  if (!inspect_line_due_) return false;
  inspect_line_due_ = false;
  uint32_t width = 0;
  uint32_t lines = 0;
  machine.vga.picture_at_beam(mid_frame_picture_, width, lines);
  inspector_->on_step(machine, mid_frame_picture_.data(), width, lines);
  // From now on on_frame leaves the inspector alone; otherwise the end of this last frame would
  // replace the view caught part way down.
  inspector_kept_ = true;
  return true;
}

void FrontEnd::run_ended(const std::string& message) {
  if (!message.empty()) say(message);
}

// The hash, the recording and the PNG are made before the frame rules are applied, so a frame on
// which the rules end the run is still in every output.
void FrontEnd::on_frame(pc::Machine& machine, const pc::Frame& frame) {
  if (!count_frame(frame)) return;
  if (following_ && !inspector_kept_) inspector_->on_frame(machine, frame);
  // count_frame has already counted this frame: with --frames 100 the test holds at a count of 99,
  // which is frame number 98, and the stop falls in frame 99.
  if (options_.inspect_line >= 0 && frames_seen() + 1 == options_.frames && following_) {
    // The next frame is the last: its scan line L starts that many lines
    // after this frame's end.
    machine.stop_at(machine.vga.next_frame_start() +
                    machine.vga.timing().span(static_cast<uint64_t>(options_.inspect_line)));
    inspect_line_due_ = true;
  }
  // Frames are numbered from 0, the first one the program's run displays.
  const uint64_t number = frames_seen() - 1;
  if (hashes_.file() != nullptr) {
    std::fprintf(hashes_.file(), "%" PRIu64 " %016" PRIx64 "\n", number, hasher_(frame));
  }
  if (recording_.is_open()) recording_.add(frame);
  if (frames_ != nullptr) {
    // This can block the machine while the queue is full. A false result may stem from an earlier
    // frame's file, not this one; returning at once skips the rules, as the run is already being
    // ended.
    if (!frames_->add(frame, number)) {
      end_run(machine, kExitFailed, frames_->error() + "; no other output written");
      return;
    }
    // Counts frames queued, not yet written; run() waits in finish() before it reports the number.
    ++frames_in_dir_;
  }
  apply_frame_rules(machine, frame);
}

}  // namespace host
