// A scripted run in the page: the machine, the DOS prompt, the program, and
// the report the page shows (and tests read).
#include "host/web/script_run.h"

#include <string>

#include "host/key_script.h"
#include "host/prompt.h"
#include "host/web/page.h"
#include "host/web/script_host.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"

namespace web {

int run_script(const PageOptions& options, const ProgramEntry& program) {
  // The script is parsed before the machine exists, so a bad one is reported without running any
  // of the program.
  host::KeyScript script = host::parse_key_script(options.keys);
  if (!script.error.empty()) {
    page_failed("wxl: " + script.error);
    return host::kExitUsage;
  }
  pc::Machine machine(options.machine);
  ScriptHost host(options, host::KeyFeeder(std::move(script.steps)));
  host::write_prompt(machine, program.about, program.command);
  machine.set_host(&host);
  program.reset();
  const pc::ProgramResult result = pc::run_program(machine, program.main);
  // The prompt comes back only when the program ended by itself, not when the host ended the run
  // or the machine was powered off.
  if (!host.ended() && result.end != pc::ProgramEnd::PoweredOff) {
    host::write_prompt_after_exit(machine, host.console_text());
  }
  // The host is declared after the machine and is destroyed before it, so the machine lets go of
  // its pointer first.
  machine.set_host(nullptr);
  int status = 0;
  // An end set by the host outranks the program's own exit status; a power-off without one leaves
  // 0.
  if (host.ended()) {
    status = host.end_status();
  } else if (result.end == pc::ProgramEnd::Exited) {
    status = result.status;
  }
  host.present_last(machine);
  std::string report = "Scripted run ended with status " + std::to_string(status) + " after " +
                       std::to_string(host.frames_seen()) + " frames";
  if (!host.end_message().empty()) report += ": " + host.end_message();
  page_script_done(report + ".", host.hashes());
  return status;
}

}  // namespace web
