// The picture as the window shows it: the mode's picture scaled into the
// monitor box of a window `--scale` times 320x240 (scale 3, 960x720, when
// not given) by the --scaling rule, black around it where it does not
// reach. What --aspect-png writes.
#pragma once

#include "host/monitor_layout.h"
#include "host/options.h"
#include "host/picture.h"

namespace host {

// The box of `box_w` x `box_h` (a window of that size).
Picture monitor_picture(const Picture& picture, int box_w, int box_h, Scaling scaling, bool square);
// The box the options give.
Picture monitor_picture(const Picture& picture, const Options& options);

}  // namespace host
