// What the window draws over its picture and around it, never into the
// emulated picture (so never into a screenshot or a recording): the help
// overlay listing every hot-key, and the status strip on the border below
// the monitor box (pause, steps, speed, recording).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/inspect/canvas.h"

namespace host {

// The hot-keys (hot_keys.h) as a panel at 1x: a heading, one line a key.
inspect::Canvas help_panel();

// Height at 1x of the status strip: one line of the 8x8 font and a margin.
inline constexpr int kStatusStrip = 12;
// `text` on a `width` x kStatusStrip strip.
inspect::Canvas status_strip(const std::string& text, int width);

// `c` scaled by `scale` (nearest) onto `pixels` (0x00RRGGBB, `stride`
// pixels a row, `w` x `h`) at (x, y), clipped.
void put_canvas(const inspect::Canvas& c, int scale, uint32_t* pixels, size_t stride, int w, int h,
                int x, int y);

}  // namespace host
