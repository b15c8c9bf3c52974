// Menu entries L and M end to end: the character grid and the zoomed
// letters, checked against the 8x8 set the program found through vector 43h.
#include <gtest/gtest.h>

#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

using demo_test::DemoRun;
using demo_test::glyph_bit;
using demo_test::pixel;

TEST(BitmapDemo, DrawsEveryCodeInItsCellOfTheGrid) {
  DemoRun run('l', "l space");
  ASSERT_TRUE(run.stopped_after_demo());
  int lit = 0;
  for (int code = 0; code < 256; ++code) {
    const int x0 = 50 + 10 * (code % 16);
    const int y0 = 20 + 10 * (code / 16);
    for (int row = 0; row < 10; ++row) {
      for (int col = 0; col < 10; ++col) {
        const bool on = row < 8 && col < 8 && glyph_bit(run.machine, code, row, col);
        lit += on;
        ASSERT_EQ(pixel(run.machine, x0 + col, y0 + row), on ? 255 : 0)
            << "code " << code << " at " << col << "," << row;
      }
    }
  }
  EXPECT_GT(lit, 1000);
  // The title and the box are drawn too.
  EXPECT_EQ(pixel(run.machine, 19, 9), 255);
  EXPECT_EQ(pixel(run.machine, 300, 190), 255);
}

TEST(BitmapZoomDemo, DrawsThreeLettersAtSixSizesSideBySide) {
  DemoRun run('m', "m esc");
  ASSERT_TRUE(run.stopped_after_demo());
  struct Size {
    int factor, x, colour;
  };
  const Size sizes[] = {{1, 50, 255},  {2, 60, 254},  {3, 80, 253},
                        {4, 110, 252}, {5, 150, 251}, {6, 200, 250}};
  for (int i = 0; i < 3; ++i) {
    const int y0 = 20 + 50 * i;
    for (const Size& s : sizes) {
      for (int row = 0; row < 8 * s.factor; ++row) {
        for (int col = 0; col < 8 * s.factor; ++col) {
          const bool on = glyph_bit(run.machine, 65 + i, row / s.factor, col / s.factor);
          ASSERT_EQ(pixel(run.machine, s.x + col, y0 + row), on ? s.colour : 0)
              << char('A' + i) << " x" << s.factor << " at " << col << "," << row;
        }
      }
    }
  }
  // ESC only ends the demonstration; the menu would take the next key.
  EXPECT_FALSE(run.machine.keyboard.code_waiting());
}

}  // namespace
