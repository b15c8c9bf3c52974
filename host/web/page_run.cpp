// The browser front end: runs a program in the page, again and again, or
// once through a key script in virtual time.
#include <string>

#include "host/prompt.h"
#include "host/scripted_host.h"
#include "host/web/inspect_panel.h"
#include "host/web/live_host.h"
#include "host/web/options.h"
#include "host/web/page.h"
#include "host/web/page_run.h"
#include "host/web/program_entry.h"
#include "host/web/script_run.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"

namespace {

std::string end_message(const pc::ProgramResult& result) {
  if (result.end == pc::ProgramEnd::Exited && result.status != 0) {
    return "Program ended with exit status " + std::to_string(result.status) + ".";
  }
  return "Program ended.";
}

// Runs the program until the person leaves the page; each run starts on a
// fresh machine.
[[noreturn]] void run_live(const web::PageOptions& options, const web::ProgramEntry& program) {
  for (;;) {
    pc::Machine machine(options.machine);
    web::LiveHost host(options.hashes, options.scaling);
    host::write_prompt(machine, program.about, program.command);
    machine.set_host(&host);
    program.reset();
    const pc::ProgramResult result = pc::run_program(machine, program.main);
    if (result.end == pc::ProgramEnd::PoweredOff) continue;  // restarted
    host::write_prompt_after_exit(machine, host.console_text());
    // The screen goes on showing what the program left: let the beam draw it.
    try {
      machine.idle_until(machine.now() + pc::kPicosPerSecond / 20);
    } catch (const pc::PowerOff&) {
      continue;
    }
    host.present_last(machine);
    web::page_program_ended(end_message(result));
    while (!web::page_restart_requested()) {
      web::page_wait_input();
      host.follow_panel(machine);
    }
  }
}

}  // namespace

namespace web {

int run_page(int argc, char** argv, const wxl::Program& program_given, std::string_view name) {
  const web::PageOptions options = web::parse_page_options(argc, argv);
  if (!options.error.empty()) {
    web::page_failed("wxl: " + options.error);
    return host::kExitUsage;
  }
  const web::ProgramEntry program = web::entry_of(program_given);
  web::page_started(name);
  if (options.inspect) web::open_inspect_panel();
  if (options.scripted) {
    web::page_status("Typing the key script in virtual time...");
    return web::run_script(options, program);
  }
  run_live(options, program);
}

}  // namespace web

// A program of one's own built into a page (wxl_add_page) gets the page
// through the same call that gives it the wxl command natively.
int wxl::run(int argc, char** argv, const Program& program) {
  return web::run_page(argc, argv, program, "program");
}

int wxl::run(int argc, char** argv, void (*entry)()) {
  Program program;
  program.entry = entry;
  return run(argc, argv, program);
}
