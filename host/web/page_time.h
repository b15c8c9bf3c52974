// The time controls in the page: the commands its buttons and keys queue
// (inspect_panel.js), and the controls' state shown back on the page.
#pragma once

#include "host/time_control.h"

namespace web {

// The next command the page queued; false when there is none.
bool page_take_time_command(host::TimeCommand& command);
// Shows `time`'s state on the page: paused or running, held or not, the
// speed.
void page_show_time(const host::TimeControl& time);

}  // namespace web
