// Bridges of the page's time controls to inspect_panel.js.
#include "host/web/page_time.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, js_take_time_command, (), {
  return Module.wxlInspector.takeTimeCommand();
});
EM_JS(void, js_show_time, (int paused, int holding, const char* speed), {
  Module.wxlInspector.showTime(paused !== 0, holding !== 0, UTF8ToString(speed));
});
// clang-format on

namespace web {

bool page_take_time_command(host::TimeCommand& command) {
  const int code = js_take_time_command();
  // A code below 0 or above NormalSpeed returns false and leaves `command` as it was, so the cast
  // sees only numbers in that range. The page's numbering has to match the enum's, and a command
  // numbered above NormalSpeed would be refused here.
  if (code < 0 || code > static_cast<int>(host::TimeCommand::NormalSpeed)) return false;
  command = static_cast<host::TimeCommand>(code);
  return true;
}

void page_show_time(const host::TimeControl& time) {
  js_show_time(time.paused() ? 1 : 0, time.holding() ? 1 : 0, time.speed_text());
}

}  // namespace web
