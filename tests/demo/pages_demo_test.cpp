// Menu entries N and P end to end: page cycling, scrolling and panning
// counted through the Start Address the program sets; the nine resolutions.
#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

using demo_test::DemoRun;
using demo_test::glyph_bit;
using demo_test::pixel;

TEST(PagesDemo, Flips120TimesScrolls600StepsAndPans1042) {
  demo_test::TracedRun run('n', "n q");
  ASSERT_EQ(run.result.end, pc::ProgramEnd::PoweredOff);
  ASSERT_FALSE(run.host.starved());
  const std::vector<uint16_t> starts = demo_test::start_addresses(run.trace);
  // Mode set, menu, page 0, 120 flips, page 0, 600 scroll steps, page 0,
  // 1042 pan steps, page 0.
  ASSERT_EQ(starts.size(), 2u + 1u + 120u + 1u + 600u + 1u + 1042u + 1u);
  for (size_t i = 0; i < 120; ++i) EXPECT_EQ(starts[3 + i], (i % 4) * 16000u) << i;
  for (size_t y = 0; y < 600; ++y) EXPECT_EQ(starts[124 + y], y * 80u) << y;
  EXPECT_EQ(starts.back(), 0u);
  // The key typed during it is left for the menu.
  EXPECT_TRUE(run.machine.keyboard.code_waiting());
  // It ends with page 0 cleared.
  for (uint32_t offset = 0; offset < 16000; ++offset) {
    for (uint32_t plane = 0; plane < 4; ++plane) {
      ASSERT_EQ(run.machine.vga.plane_byte(plane, offset), 0) << plane << ":" << offset;
    }
  }
}

// The screen waiting for its key names the table's size: the first 320 x
// 200, the last 300 x 200 (the row layout is the mode's own).
TEST(ResolutionsDemo, ScreensNameTheirSizeOverTheLargestDisc) {
  struct Case {
    const char* script;
    const char* text;
  };
  const Case cases[] = {
      {"p", "Resolution 320 x 200 256Color"},
      {"p space space space", "Resolution 320 x 480 256Color"},
      {"p space space space space space space space space", "Resolution 300 x 200 256Color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    DemoRun run('p', c.script);
    ASSERT_TRUE(run.host.starved());
    const uint32_t page = draw_page[0];
    for (int i = 0; c.text[i] != 0; ++i) {
      for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
          if (!glyph_bit(run.machine, static_cast<uint8_t>(c.text[i]), row, col)) continue;
          ASSERT_EQ(pixel(run.machine, 50 + 8 * i + col, 150 + row, page, row_bytes), 224)
              << "char " << i;
        }
      }
    }
    // The disc's centre.
    EXPECT_EQ(pixel(run.machine, clip_x2 / 2, clip_y2 / 2 + 20, page, row_bytes), 255);
  }
}

TEST(ResolutionsDemo, NeedsExactlyNineKeys) {
  {
    DemoRun run('p', "p space space space space space space space space");
    EXPECT_TRUE(run.host.starved());
  }
  {
    DemoRun run('p', "p space space space space space space space space space");
    EXPECT_TRUE(run.stopped_after_demo());
  }
}

}  // namespace
