// Menu entry P, other resolutions: nine tweaked modes in turn
// (set_resolution), each with the largest centred disc and a warning that
// names the mode; a key advances, and 320x200 returns at the end.
#include <cstdio>

#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

namespace {

constexpr int kResolutions = 9;
constexpr int16_t kResolutionWidths[kResolutions] = {320, 320, 320, 320, 320, 320, 360, 360, 300};
constexpr int16_t kResolutionHeights[kResolutions] = {200, 350, 400, 480, 240, 175, 200, 240, 200};

struct WarningLine {
  int16_t y;
  const char* text;
};
constexpr WarningLine kWarning[4] = {
    {80, "******* WARNNING !! *******"},
    {100, "If you have not multi-sync "},
    {110, "analog monior(NEC 3D...) , "},
    {120, "Screen may be scatterring.."},
};

}  // namespace

void demo_resolutions() {
  int16_t width = 0;
  int16_t height = 0;
  for (int i = 0; i < kResolutions; ++i) {
    set_resolution(kResolutionWidths[i], kResolutionHeights[i], &width, &height);
    clear_work_page();
    const int16_t cx = static_cast<int16_t>(clip_x2 / 2);
    const int16_t cy = static_cast<int16_t>(clip_y2 / 2);
    fill_circle(cx, cy, cx < cy ? cx : cy, 255);
    for (const WarningLine& w : kWarning) draw_text(50, w.y, w.text, 224, 96);
    // The table's size, not the one set_resolution reports.
    char text[40];
    std::snprintf(text, sizeof text, "Resolution %3d x %3d 256Color", kResolutionWidths[i],
                  kResolutionHeights[i]);
    draw_text(50, 150, text, 224, 96);
    pc::key_read();
  }
  set_resolution(320, 200, &width, &height);
}

}  // namespace demo
