// A scripted run in the page: the key script typed in virtual time, the
// machine unthrottled, as the headless runner does, with the frame hashes
// reported to the page.
#pragma once

#include "host/web/options.h"
#include "host/web/program_entry.h"

namespace web {

// Runs the program once under the script; the run's exit status.
int run_script(const PageOptions& options, const ProgramEntry& program);

}  // namespace web
