// Stop signals: a flag and an atomic power-off, both safe in a handler.
#include "host/stop_signals.h"

#include <atomic>

#include "pc/machine/machine.h"

namespace host {

namespace {

constexpr int kSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t g_caught = 0;
std::atomic<pc::Machine*> g_watched{nullptr};
// A lock in the handler could deadlock if the signal interrupted the thread holding it.
static_assert(std::atomic<pc::Machine*>::is_always_lock_free);

void on_signal(int signal) {
  // The first signal wins: SIGINT followed by SIGTERM still reports SIGINT.
  if (g_caught == 0) g_caught = signal;
  if (pc::Machine* machine = g_watched.load()) machine->power_off();
}

sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in; clearing it afterwards could erase a signal that had just
  // arrived.
  g_caught = 0;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &action, &old_[i]);
}

StopSignals::~StopSignals() {
  g_watched.store(nullptr);
  for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &old_[i], nullptr);
}

void StopSignals::watch(pc::Machine* machine) {
  // Store first, then test: a signal between the two finds the machine in the handler, and an
  // earlier one is found in the flag. The other order could miss one.
  g_watched.store(machine);
  if (machine != nullptr && g_caught != 0) machine->power_off();
}

int StopSignals::caught() const {
  return g_caught;
}

StopSignals::Hold::Hold() {
  const sigset_t set = stop_set();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

StopSignals::Hold::~Hold() {
  // Restores the earlier mask instead of unblocking the four, so a Hold inside another leaves the
  // signals blocked until the outer one ends.
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace host
