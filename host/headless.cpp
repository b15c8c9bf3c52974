// Headless runner: frames go to the outputs only; SIGINT and SIGTERM end the
// run at the next frame or key wait, leaving no output written.
#include "host/headless.h"

#include <csignal>
#include <cstdio>

namespace host {

namespace {

volatile std::sig_atomic_t g_signal = 0;

void on_signal(int signal) {
  g_signal = signal;
}

}  // namespace

bool HeadlessHost::start_display(std::string&) {
  g_signal = 0;
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  return true;
}

void HeadlessHost::stop_display() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

void HeadlessHost::check_signal(pc::Machine& machine) {
  if (g_signal != 0) {
    end_run(machine, 128 + g_signal, "interrupted; no output written");
  }
}

void HeadlessHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  on_frame(machine, frame);
  check_signal(machine);
}

void HeadlessHost::wait_key(pc::Machine& machine) {
  check_signal(machine);
  if (ended()) return;
  pc::Picos next = 0;
  if (script_key(machine, next) || ended()) return;
  if (script_done()) {
    char message[200];
    std::snprintf(message, sizeof message,
                  "the program waits for a key and the key script has none left (after %llu "
                  "frames, %.2f s); add keys with --keys or end the run with --frames or "
                  "--seconds",
                  static_cast<unsigned long long>(frames_seen()),
                  static_cast<double>(machine.now()) / static_cast<double>(pc::kPicosPerSecond));
    end_run_after_frame(machine, kExitNoKeysLeft, message);
    return;
  }
  machine.idle_until(next);
}

}  // namespace host
