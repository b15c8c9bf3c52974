// The hot-key table.
#include "host/hot_keys.h"

namespace host {

// Pairs each hot-key's label and description with its action for listing, and separately turns a
// typed character into an action. The switch below doesn't read the table or parse its labels, so
// a new or changed key must be edited in both places to keep the listed keys and the working ones
// the same.
const HotKey kHotKeys[] = {
    {"Alt+Enter", HotAction::Fullscreen, "fullscreen on/off"},
    {"Alt+S", HotAction::Screenshot, "screenshot to wxl-NNNN.png in the current directory"},
    {"Alt+R", HotAction::Record, "start/stop recording wxl-NNNN.gif (or --record-format)"},
    {"Alt+P", HotAction::Pause, "pause/resume"},
    {"Alt+F", HotAction::StepFrame, "step one frame (pauses)"},
    {"Alt+L", HotAction::StepLine, "step one scan line (pauses)"},
    {"Alt+-", HotAction::Slower, "slower: x1/2, x1/4"},
    {"Alt+=", HotAction::Faster, "faster: x2, x4, x8"},
    {"Alt+0", HotAction::NormalSpeed, "normal speed (x1)"},
    {"Alt+I", HotAction::Inspector, "the inspector, open/closed"},
    {"Alt+M", HotAction::MemoryLayout, "inspector memory as pixels or as the four planes"},
    {"Alt+H", HotAction::Help, "this help, shown/hidden"},
    {"Alt+Q", HotAction::Quit, "quit (as does closing the window)"},
};

// Computed here because the header declares the array without a size, so sizeof can't measure it
// elsewhere; the 13 rows above give 13.
const int kHotKeyCount = static_cast<int>(sizeof kHotKeys / sizeof kHotKeys[0]);

// Matching is exact, so 's' gives Screenshot but 'S' gives false.
bool hot_action_for(char key, HotAction& action) {
  switch (key) {
    case '\r': action = HotAction::Fullscreen; return true;
    case 's': action = HotAction::Screenshot; return true;
    case 'r': action = HotAction::Record; return true;
    case 'p': action = HotAction::Pause; return true;
    case 'f': action = HotAction::StepFrame; return true;
    case 'l': action = HotAction::StepLine; return true;
    case '-': action = HotAction::Slower; return true;
    // Both characters mean Faster, though the table lists only Alt+=.
    case '=':
    case '+': action = HotAction::Faster; return true;
    case '0': action = HotAction::NormalSpeed; return true;
    case 'i': action = HotAction::Inspector; return true;
    case 'm': action = HotAction::MemoryLayout; return true;
    case 'h': action = HotAction::Help; return true;
    case 'q': action = HotAction::Quit; return true;
    // `action` is left unwritten here, so callers must test the result before using it.
    default: return false;
  }
}

}  // namespace host
