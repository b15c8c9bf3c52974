// Pinned pictures: the hash of the last frame shown by each demonstration,
// the menu and the tour, as `wxl --headless --frame-hashes` writes them for
// the same keys (docs/gallery shows the pictures). A change to any of them
// is a change to what the program draws or the machine shows: a commit that
// means it updates the pin here and says why.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "script_host.h"

namespace {

struct Pin {
  const char* name;    // test name
  char key;            // menu key; 0 for none
  const char* script;  // keys typed after it (the menu key comes first)
  uint64_t frame_limit;
  uint64_t hash;  // of the last frame shown
};

void PrintTo(const Pin& p, std::ostream* os) {
  *os << p.name;
}

// Demonstrations that wait for keys get keys that end them at a fixed point;
// the others end by themselves. The gallery's pictures are these runs (for
// h, n and p, those that stop at a frame: N. HARDWARE SCROLL ends on a
// cleared page, so its gallery picture is taken while it pans across
// "HARDWARE PANNING").
constexpr uint64_t kNoLimit = 0;
constexpr const char* kAllNineScreens =
    "1s space 1s space 1s space 1s space 1s space 1s space 1s space 1s space 1s space";
const Pin kPins[] = {
    {"Menu", 0, "2s", kNoLimit, 0xd548a623f1fe447eull},
    {"A_DrawingPixel", 'a', "", kNoLimit, 0xc48d1184fca02a66ull},
    {"B_Lines", 'b', "", kNoLimit, 0x02948a292da214a3ull},
    {"C_BoxAndBar", 'c', "", kNoLimit, 0x70dea8de4cde06b5ull},
    {"D_FastClear", 'd', "", kNoLimit, 0x56ccd3ff538d3125ull},
    {"E_Circles", 'e', "", kNoLimit, 0x60c9b35b0025361cull},
    {"F_Triangles", 'f', "", kNoLimit, 0x5e4a1cf7e289fab0ull},
    {"G_AreaFill", 'g', "", kNoLimit, 0xa5892d99fc7e05f1ull},
    {"H_Palette", 'h', "3s space 2s space", kNoLimit, 0x14dcdc7a893435c1ull},
    {"H_PaletteGallery", 'h', "3s", 349, 0x9db0eacf6cc95337ull},
    {"I_GetImage", 'i', "", kNoLimit, 0x1ee307528322bae2ull},
    {"J_Sprites", 'j', "2s space", kNoLimit, 0xb881febc4af2407eull},
    {"K_SpriteZoom", 'k', "2s space 15s space", kNoLimit, 0x3cc828e2c8fec31eull},
    {"L_Bitmap", 'l', "1s space", kNoLimit, 0x6b7245b891110968ull},
    {"M_BitmapZoom", 'm', "1s space", kNoLimit, 0xde6c9a8918a34893ull},
    {"N_HardwareScroll", 'n', "", kNoLimit, 0x6692f00770e88443ull},
    {"N_HardwareScrollGallery", 'n', "", 1080, 0x3df027f6a081727eull},
    {"O_PageFlip", 'o', "2500ms space", kNoLimit, 0x163fbfaab9b8aff1ull},
    {"P_Resolutions", 'p', kAllNineScreens, kNoLimit, 0x2512ea9a5bd547f4ull},
    {"P_ResolutionsGallery", 'p', "1s space 1s space 1s space 9s space", 354,
     0x0cf8b0d5d003be57ull},
};

std::string hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// The hash of the last frame of a run from a fresh start: the menu key
// first, then the pin's keys, until the demonstration returns (or the frame
// limit, or the end of the keys at the menu).
uint64_t last_frame_hash(const Pin& pin) {
  std::string script = pin.script;
  if (pin.key != 0) script = std::string(1, pin.key) + " " + script;
  pc::MachineConfig config;
  config.dir = demo_test::data_dir();
  pc::Machine machine(config);
  demo_test::ScriptHost host(script, pin.frame_limit);
  host.keep_frame_hashes();
  demo_test::run_demo_program(machine, host, pin.key);
  return host.frame_hashes().empty() ? 0 : host.frame_hashes().back();
}

class PinnedPicture : public ::testing::TestWithParam<Pin> {};

TEST_P(PinnedPicture, LastFrameShownKeepsItsHash) {
  const Pin& pin = GetParam();
  EXPECT_EQ(hex(last_frame_hash(pin)), hex(pin.hash));
}

INSTANTIATE_TEST_SUITE_P(Demo, PinnedPicture, ::testing::ValuesIn(kPins),
                         [](const ::testing::TestParamInfo<Pin>& pin_info) {
                           return std::string(pin_info.param.name);
                         });

}  // namespace
