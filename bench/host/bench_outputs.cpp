// The outputs' cost over a plain run: the whole tour headless, each run
// with one output taken of every frame as wxl takes it (frame hashes, the
// GIF on the machine's thread or on its own threads, every frame's PNG
// made as --frames-dir makes it but on one thread, without the files),
// beside the same tour with no output. The figures that count are the
// ratios of process CPU time and of wall time to the plain run's (goals:
// hashes at most 1.2, GIF at most 2, frames at most 4).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/scripted_keys.h"
#include "demo/program.h"
#include "host/frame_hash.h"
#include "host/gif_thread.h"
#include "host/gif_writer.h"
#include "host/indexed_rows.h"
#include "host/key_script.h"
#include "host/picture.h"
#include "host/png_encoder.h"
#include "pc/machine/host.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"

namespace {

enum Output : int64_t { kNone, kHashes, kGif, kGifThreads, kPng };

// Types the script and takes `output` of every frame.
class OutputHost : public pc::Host {
 public:
  OutputHost(std::vector<host::KeyStep> steps, Output output, const std::string& gif)
      : feeder_(std::move(steps)), output_(output) {
    if (output_ == kGif) gif_.open(gif);
    if (output_ == kGifThreads) gif_threads_.open(gif);
  }
  void frame(pc::Machine& machine, const pc::Frame& f) override {
    last_ = f.time + f.period;
    switch (output_) {
      case kHashes: benchmark::DoNotOptimize(hasher_(f)); break;
      case kGif: gif_.add(f); break;
      case kGifThreads: gif_threads_.add(f); break;
      case kPng:
        if (!f.repeats) {
          std::string error;
          if (host::index_frame_rows(f, rows_)) {
            host::png_indexed_bytes(rows_, png_, error);
          } else {
            host::png_frame_bytes(host::picture_from_frame(f), png_, error);
          }
          benchmark::DoNotOptimize(png_.data());
        }
        break;
      case kNone: break;
    }
    feeder_.observe(machine, machine.frames_delivered());
  }
  void wait_key(pc::Machine& machine) override { bench::type_script_key(feeder_, machine); }
  void console_output(std::string_view) override {}
  bool finish() {
    if (output_ == kGif) return gif_.finish(last_);
    if (output_ == kGifThreads) return gif_threads_.finish(last_);
    return true;
  }

 private:
  host::KeyFeeder feeder_;
  Output output_;
  host::FrameHasher hasher_;
  host::GifRecorder gif_;
  host::GifThread gif_threads_;
  host::IndexedRows rows_;
  std::vector<uint8_t> png_;
  pc::Picos last_ = 0;
};

void BM_TourWithOutput(benchmark::State& state) {
  const host::KeyScript script =
      host::load_key_script("@" + std::string(WXL_DATA_DIR) + "/tour.keys");
  if (!script.error.empty() || script.steps.empty()) {
    state.SkipWithError("no tour.keys in " WXL_DATA_DIR);
    return;
  }
  const std::string gif = std::string(WXL_BENCH_SCRATCH) + "/bench_outputs.gif";
  for (auto _ : state) {
    pc::MachineConfig config;
    config.dir = WXL_DATA_DIR;
    pc::Machine machine(config);
    OutputHost host(script.steps, static_cast<Output>(state.range(0)), gif);
    machine.set_host(&host);
    demo::reset_program();
    const pc::ProgramResult result = pc::run_program(machine, demo::program_main);
    machine.set_host(nullptr);
    if (result.end != pc::ProgramEnd::Returned || !host.finish()) {
      state.SkipWithError("the tour did not end cleanly, or its output failed");
      return;
    }
  }
  std::remove(gif.c_str());
}
BENCHMARK(BM_TourWithOutput)
    ->ArgName("output")
    ->Arg(kNone)
    ->Arg(kHashes)
    ->Arg(kGif)
    ->Arg(kGifThreads)
    ->Arg(kPng)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
