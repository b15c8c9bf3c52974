// What the page asks of a run, from its URL (page.js passes the query as
// arguments): ?keys=SCRIPT&frames=N&hashes=1&speed=X&adapter=ega&scaling=MODE
// &inspect=1, or ?demo=KEY&keys=SCRIPT, the link that plays a demonstration.
#pragma once

#include <cstdint>
#include <string>

#include "host/monitor_layout.h"
#include "pc/machine/config.h"

namespace web {

struct PageOptions {
  pc::MachineConfig machine;
  bool scripted = false;    // a key script without --demo: run it in virtual time
  char demo_key = 0;        // --demo: go to this demonstration, then live; 0: none
  std::string keys;         // the script's text (with --demo: typed live, in real time)
  uint64_t max_frames = 0;  // end a scripted run after this many frames; 0: no limit
  double max_seconds = 0;   // end a scripted run at this virtual time; 0: no limit
  bool hashes = false;      // report frame hashes (scripted: every frame; live: each shown)
  host::Scaling scaling = host::Scaling::Sharp;
  bool inspect = false;  // the inspector panel open from the start
  std::string error;     // empty when the options are sound
};

PageOptions parse_page_options(int argc, char** argv);

}  // namespace web
