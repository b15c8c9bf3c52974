// Headless runner: frames go to the outputs only; SIGINT and SIGTERM end the
// run at the next frame or key wait, leaving no output written.
#include "host/headless.h"

#include <csignal>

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
  wait_for_script(machine, "; add keys with --keys or end the run with --frames or --seconds");
}

}  // namespace host
