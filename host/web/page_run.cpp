// The browser front end: runs a program in the page, again and again: a
// key script in virtual time, or the way to a demonstration, then live.
#include <string>

#include "host/key_script.h"
#include "host/prompt.h"
#include "host/scripted_host.h"
#include "host/web/inspect_panel.h"
#include "host/web/options.h"
#include "host/web/page.h"
#include "host/web/page_controls.h"
#include "host/web/page_host.h"
#include "host/web/page_run.h"
#include "host/web/program_entry.h"
#include "pc/machine/machine.h"
#include "pc/machine/program.h"

namespace {

std::string end_message(const pc::ProgramResult& result) {
  if (result.end == pc::ProgramEnd::Exited && result.status != 0) {
    return "Program ended with exit status " + std::to_string(result.status) + ".";
  }
  return "Program ended.";
}

// The keys of a run: `start` typed in virtual time (a script, or the menu
// key of --demo), `live` in real time after it (the keys given with --demo).
struct RunKeys {
  host::KeyFeeder start;
  host::KeyFeeder live;
};

RunKeys keys_of(const web::PageOptions& options, std::vector<host::KeyStep> script) {
  RunKeys keys;
  if (options.demo_key != 0) {
    keys.start = host::KeyFeeder(std::vector<host::KeyStep>{});
    keys.start.prepend(*host::key_for_char(options.demo_key));
    keys.live = host::KeyFeeder(std::move(script));
  } else if (options.scripted) {
    keys.start = host::KeyFeeder(std::move(script));
  }
  return keys;
}

// Runs the program until the person leaves the page; each run (a restart
// runs what the page's URL asks again) starts on a fresh machine.
[[noreturn]] void run_runs(const web::PageOptions& options,
                           const std::vector<host::KeyStep>& script,
                           const web::ProgramEntry& program, const wxl::Program& given) {
  for (;;) {
    pc::Machine machine(options.machine);
    RunKeys keys = keys_of(options, script);
    web::PageHost host(options, std::move(keys.start), std::move(keys.live));
    if (options.scripted) web::page_status("Typing the key script in virtual time...");
    if (options.demo_key != 0) {
      web::page_status(std::string("Going to demonstration ") + options.demo_key + "...");
    }
    host::write_prompt(machine, program.about, program.command);
    machine.set_host(&host);
    program.reset();
    if (given.set_after_item_hook != nullptr) {
      given.set_after_item_hook([&host](char key) { host.item_returned(key); });
    }
    const pc::ProgramResult result = pc::run_program(machine, program.main);
    if (given.set_after_item_hook != nullptr) given.set_after_item_hook(nullptr);
    if (result.end == pc::ProgramEnd::PoweredOff) {
      // Restarted: a recording still running ends with this run.
      host.outputs().finish(machine);
      continue;
    }
    host::write_prompt_after_exit(machine, host.console_text());
    host.program_ended(result.end == pc::ProgramEnd::Exited ? result.status : 0);
    // The screen goes on showing what the program left: let the beam draw it.
    try {
      machine.idle_until(machine.now() + pc::kPicosPerSecond / 20);
    } catch (const pc::PowerOff&) {
      host.outputs().finish(machine);
      continue;
    }
    host.present_last(machine);
    host.outputs().finish(machine);
    web::page_program_ended(end_message(result));
    while (!web::page_restart_requested()) {
      web::page_wait_input();
      host.follow_panel(machine);
      host.outputs().serve(machine);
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
  if (options.demo_key != 0 && program_given.set_after_item_hook == nullptr) {
    web::page_failed("wxl: --demo needs a program with a menu; this one has none");
    return host::kExitUsage;
  }
  std::vector<host::KeyStep> script;
  if (options.scripted || options.demo_key != 0) {
    host::KeyScript parsed = host::parse_key_script(options.keys);
    if (!parsed.error.empty()) {
      web::page_failed("wxl: " + parsed.error);
      return host::kExitUsage;
    }
    script = std::move(parsed.steps);
  }
  const web::ProgramEntry program = web::entry_of(program_given);
  web::page_started(name);
  web::page_has_menu(program_given.set_after_item_hook != nullptr);
  if (options.inspect) web::open_inspect_panel();
  run_runs(options, script, program, program_given);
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
