// The whole tour (tour.keys: every demonstration, the menu's other keys and
// the stretch to text mode) run headless, as fast as the host goes. The
// figure that counts is virtual seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "demo/program.h"
#include "host/key_script.h"
#include "pc/machine/host.h"
#include "pc/machine/program.h"
#include "pc/pc.h"

namespace {

// Types the script and nothing else: no hashes, no pictures, no throttle.
class TourHost : public pc::Host {
 public:
  explicit TourHost(std::vector<host::KeyStep> steps) : feeder_(std::move(steps)) {}

  void frame(pc::Machine& machine, const pc::Frame&) override {
    ++frames_;
    feeder_.observe(machine, machine.frames_delivered());
  }
  void wait_key(pc::Machine& machine) override {
    if (feeder_.observe(machine, machine.frames_delivered())) return;
    if (feeder_.done()) {
      // The program wants a key the script does not have.
      starved_ = true;
      machine.power_off();
      return;
    }
    // Run on to the next key's time, at least a millisecond (frame waits
    // need the beam to move).
    const pc::Picos step = machine.now() + pc::kPicosPerSecond / 1000;
    const pc::Picos due = feeder_.due_time();
    machine.idle_until(due > step ? due : step);
  }
  void console_output(std::string_view) override {}

  uint64_t frames() const { return frames_; }
  bool starved() const { return starved_; }

 private:
  host::KeyFeeder feeder_;
  uint64_t frames_ = 0;
  bool starved_ = false;
};

void BM_Tour(benchmark::State& state) {
  const std::string dir = WXL_DATA_DIR;
  const host::KeyScript script = host::load_key_script("@" + dir + "/tour.keys");
  if (!script.error.empty() || script.steps.empty()) {
    state.SkipWithError(("no tour in " + dir + "/tour.keys: " + script.error).c_str());
    return;
  }
  pc::MachineConfig config;
  config.dir = dir;
  double virtual_seconds = 0;
  double wall_seconds = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    // A fresh machine for each tour, its start counted as part of the run.
    const auto start = std::chrono::steady_clock::now();
    pc::Machine machine(config);
    TourHost tour(script.steps);
    machine.set_host(&tour);
    demo::reset_program();
    const pc::ProgramResult result = pc::run_program(machine, demo::program_main);
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    machine.set_host(nullptr);
    if (result.end != pc::ProgramEnd::Returned || result.status != 0 || tour.starved()) {
      state.SkipWithError("the tour did not end through ESC with status 0");
      return;
    }
    virtual_seconds +=
        static_cast<double>(machine.now()) / static_cast<double>(pc::kPicosPerSecond);
    frames += tour.frames();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["virtual_s"] = virtual_seconds / runs;
  state.counters["frames"] = static_cast<double>(frames) / runs;
  // The goal: at least 200 virtual seconds per wall second.
  state.counters["virtual_per_wall"] = virtual_seconds / wall_seconds;
}
BENCHMARK(BM_Tour)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
