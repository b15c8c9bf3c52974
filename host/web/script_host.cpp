// Scripted runs in the page: wxl's rules, with the page kept alive.
#include "host/web/script_host.h"

#include <cinttypes>
#include <cstdio>

#include "host/frame_hash.h"
#include "host/web/page.h"
#include "pc/machine/machine.h"

namespace web {

namespace {

// Unthrottled, the machine still lets the page draw and breathe this often.
constexpr double kYieldEveryMs = 50;

}  // namespace

void ScriptHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  if (!count_frame(frame)) return;
  panel_.sync(machine);
  panel_.on_frame(machine, frame);
  if (options_.hashes) {
    // Frames are numbered from 0, the first one the program's run displays.
    char line[48];
    std::snprintf(line, sizeof line, "%" PRIu64 " %016" PRIx64 "\n", frames_seen() - 1,
                  hasher_(frame));
    hashes_ += line;
  }
  apply_frame_rules(machine, frame);
  if (ended()) return;
  if (page_now() - last_yield_ms_ >= kYieldEveryMs) {
    present(machine, frame);
    page_sleep(0);
    last_yield_ms_ = page_now();
  }
}

void ScriptHost::wait_key(pc::Machine& machine) {
  wait_for_script(machine);
}

void ScriptHost::console_output(std::string_view text) {
  console_text_.append(text);
  page_output(text);
}

void ScriptHost::present(const pc::Machine& machine, const pc::Frame& frame) {
  page_show(picture_, frame, options_.scaling);
  panel_.show(machine, frame, false);
}

void ScriptHost::present_last(const pc::Machine& machine) {
  if (const pc::Frame* last = machine.last_frame()) present(machine, *last);
}

}  // namespace web
