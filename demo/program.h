// The demonstration program as its host sees it: the entry, the list of
// demonstrations, and the hook a host uses to stop after one of them.
#pragma once

#include <functional>

namespace demo {

// The program's entry (what DOS would call main): fade, menu loop, shutdown.
void program_main();

// Puts the program's own globals back to their load values (the random
// generator's seed, the display state), as a fresh start of the program.
// Hosts call it before each run.
void reset_program();

struct DemoEntry {
  char key;           // menu key, 'a' to 'p'
  const char* title;  // the menu line, as shown
  void (*run)();      // the demonstration
};

// The sixteen demonstrations in menu order.
extern const DemoEntry kDemos[16];

// Called by the menu right after a demonstration returns, before the menu is
// drawn again, with the demonstration's menu key; empty (the default) for
// none. The hook carries its own context (a host captures itself), so a host
// that wants the picture of one demonstration ends its run from it.
using AfterDemoHook = std::function<void(char key)>;
void set_after_demo_hook(AfterDemoHook hook);

}  // namespace demo
