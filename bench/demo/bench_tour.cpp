// The whole tour (tour.keys: every demonstration, the menu's other keys and
// the stretch to text mode) run headless, as fast as the host goes. The
// figure that counts is virtual seconds per wall second, beside the floor of
// the scan-out the tour needs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "bench/scripted_keys.h"
#include "demo/program.h"
#include "host/inspect/inspector.h"
#include "host/key_script.h"
#include "pc/machine/host.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"
#include "pc/pc.h"

namespace {

// Types the script and nothing else: no hashes, no pictures, no throttle.
// With an inspector, it takes every frame's state and draws the inspector's
// view of it, as a front end with the inspector open does.
class TourHost : public pc::Host {
 public:
  TourHost(std::vector<host::KeyStep> steps, host::inspect::Inspector* inspector)
      : feeder_(std::move(steps)), inspector_(inspector) {}

  void frame(pc::Machine& machine, const pc::Frame& f) override {
    ++frames_;
    if (!f.repeats) changed_.push_back(uint32_t{f.width} * f.lines);
    if (inspector_ != nullptr) {
      inspector_->on_frame(machine, f);
      benchmark::DoNotOptimize(inspector_->draw().rgb.data());
    }
    feeder_.observe(machine, machine.frames_delivered());
  }
  void wait_key(pc::Machine& machine) override {
    // False: the program wants a key the script does not have.
    if (!bench::type_script_key(feeder_, machine)) starved_ = true;
  }
  void console_output(std::string_view) override {}

  uint64_t frames() const { return frames_; }
  // Pixels of each frame whose picture changed, in order.
  const std::vector<uint32_t>& changed() const { return changed_; }
  bool starved() const { return starved_; }

 private:
  host::KeyFeeder feeder_;
  host::inspect::Inspector* inspector_;
  uint64_t frames_ = 0;
  std::vector<uint32_t> changed_;
  bool starved_ = false;
};

struct TourRun {
  bool ok = false;
  double virtual_seconds = 0;
  uint64_t frames = 0;
  std::vector<uint32_t> changed;
};

// One tour on a fresh machine, its start counted as part of the run.
TourRun run_tour(const host::KeyScript& script, const std::string& dir, bool inspect = false) {
  pc::MachineConfig config;
  config.dir = dir;
  pc::Machine machine(config);
  host::inspect::Inspector inspector;
  TourHost tour(script.steps, inspect ? &inspector : nullptr);
  machine.set_host(&tour);
  if (inspect) inspector.follow(machine);
  demo::reset_program();
  const pc::ProgramResult result = pc::run_program(machine, demo::program_main);
  machine.set_host(nullptr);
  TourRun run;
  run.ok = result.end == pc::ProgramEnd::Returned && result.status == 0 && !tour.starved();
  run.virtual_seconds =
      static_cast<double>(machine.now()) / static_cast<double>(pc::kPicosPerSecond);
  run.frames = tour.frames();
  run.changed = tour.changed();
  return run;
}

bool load_tour(benchmark::State& state, host::KeyScript& script) {
  script = host::load_key_script("@" + std::string(WXL_DATA_DIR) + "/tour.keys");
  if (!script.error.empty() || script.steps.empty()) {
    state.SkipWithError(("no tour in " WXL_DATA_DIR "/tour.keys: " + script.error).c_str());
    return false;
  }
  return true;
}

// state.range(0): 1 = with the inspector open (every frame taken and drawn).
void BM_Tour(benchmark::State& state) {
  host::KeyScript script;
  if (!load_tour(state, script)) return;
  double virtual_seconds = 0;
  double wall_seconds = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const TourRun run = run_tour(script, WXL_DATA_DIR, state.range(0) != 0);
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.ok) {
      state.SkipWithError("the tour did not end through ESC with status 0");
      return;
    }
    virtual_seconds += run.virtual_seconds;
    frames += run.frames;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["virtual_s"] = virtual_seconds / runs;
  state.counters["frames"] = static_cast<double>(frames) / runs;
  // The goal: at least 500 virtual seconds per wall second.
  state.counters["virtual_per_wall"] = virtual_seconds / wall_seconds;
}
BENCHMARK(BM_Tour)
    ->ArgName("inspector")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The tour's floor: the scan-out that must be done, at the speed of one
// 256-entry table look-up per pixel for every pixel of every frame whose
// picture changed (a tour run beforehand says which), from a byte picture
// into an RGB one. Its virtual_per_wall is the tour's virtual time over
// this work's wall time: the rate the tour would reach if nothing but this
// scan-out cost anything.
void BM_TourScanoutFloor(benchmark::State& state) {
  host::KeyScript script;
  if (!load_tour(state, script)) return;
  const TourRun run = run_tour(script, WXL_DATA_DIR);
  if (!run.ok) {
    state.SkipWithError("the tour did not end through ESC with status 0");
    return;
  }
  uint32_t largest = 0;
  uint64_t pixels = 0;
  for (const uint32_t n : run.changed) {
    largest = std::max(largest, n);
    pixels += n;
  }
  std::vector<uint8_t> src(largest);
  for (size_t k = 0; k < src.size(); ++k) src[k] = static_cast<uint8_t>(k * 7 + (k >> 9));
  std::vector<uint32_t> table(256), out(largest);
  for (uint32_t k = 0; k < 256; ++k) table[k] = k * 0x010203u;
  double wall_seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const uint32_t n : run.changed) {
      const uint8_t* s = src.data();
      uint32_t* o = out.data();
      for (uint32_t k = 0; k < n; ++k) o[k] = table[s[k]];
      benchmark::ClobberMemory();
    }
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  benchmark::DoNotOptimize(out[0]);
  const auto runs = static_cast<double>(state.iterations());
  state.counters["changed_frames"] = static_cast<double>(run.changed.size());
  state.counters["pixels"] = static_cast<double>(pixels);
  state.counters["virtual_per_wall"] = run.virtual_seconds * runs / wall_seconds;
}
BENCHMARK(BM_TourScanoutFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
