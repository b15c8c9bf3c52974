// Missing picture files and exhausted memory: the message on the screen, a
// key to read it, and the menu again; never a crash, never a leaked block.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

using demo_test::DemoRun;
using demo_test::glyph_bit;
using demo_test::pixel;

// `text` drawn at (x, y) in colour 255 without shadow. Where the page was
// cleared first (`exact`), its unlit pixels are 0 too.
void expect_text(pc::Machine& machine, int x, int y, const char* text, bool exact) {
  for (size_t i = 0; i < std::strlen(text); ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const uint8_t c = pixel(machine, x + 8 * static_cast<int>(i) + col, y + row);
        if (glyph_bit(machine, code, row, col)) {
          ASSERT_EQ(c, 255) << text << " char " << i;
        } else if (exact) {
          ASSERT_EQ(c, 0) << text << " char " << i;
        }
      }
    }
  }
}

struct MessageCase {
  char key;
  int x, y;
  const char* text;
  bool exact;  // the page was cleared before the message
};

TEST(MissingFiles, ShowTheirMessageWaitForAKeyAndReturn) {
  const demo_test::TempDir temp;
  const std::string& dir = temp.path();
  const MessageCase cases[] = {
      {'j', 0, 0, "zubface.pcx File Not Found !!", true},
      {'k', 0, 0, "zubface.pcx File Not Found !!", true},
      {'h', 0, 50, "bhole.pcx File Not Found !!", false},  // over the menu
      {'o', 0, 50, "bhole.pcx File Not Found !!", true},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.key);
    {
      // The message stays until a key: with none, the program waits.
      DemoRun run(c.key, std::string(1, c.key), {}, dir);
      EXPECT_TRUE(run.host.starved());
      expect_text(run.machine, c.x, c.y, c.text, c.exact);
    }
    {
      DemoRun run(c.key, std::string(1, c.key) + " space", {}, dir);
      EXPECT_TRUE(run.stopped_after_demo());
      EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u);
    }
  }
}

// A picture file that exists is no missing file, however little it holds:
// an empty bhole.pcx loads as a picture of nothing, and the palette and
// page-flip demonstrations animate (with no key they never wait for one).
TEST(DamagedFiles, AnEmptyPictureIsNotReportedMissing) {
  const demo_test::TempDir temp;
  std::ofstream(temp.path() + "/bhole.pcx", std::ios::binary).flush();
  for (const char key : {'h', 'o'}) {
    SCOPED_TRACE(key);
    DemoRun run(key, std::string(1, key), {}, temp.path(), 300);
    EXPECT_FALSE(run.host.starved());
    EXPECT_EQ(run.host.frames(), 300u);
  }
}

TEST(NoMemory, ImageAndSpriteDemosShowTheMemoryMessage) {
  pc::MachineConfig config;
  config.heap_bytes = 0;
  // The get-image title is drawn before the allocation, over the message's
  // right half; the sprite titles only after a successful load.
  const std::pair<char, bool> cases[] = {{'i', false}, {'j', true}, {'k', true}};
  for (const auto& [key, exact] : cases) {
    SCOPED_TRACE(key);
    DemoRun waiting(key, std::string(1, key), config);
    EXPECT_TRUE(waiting.host.starved());
    expect_text(waiting.machine, 0, 0, "insufficeint Memory !!", exact);
    DemoRun run(key, std::string(1, key) + " space", config);
    EXPECT_TRUE(run.stopped_after_demo());
  }
}

// A damaged face whose header claims 1000x1000 pixels: the buffer cannot be
// had, and the palette read from past the data is all white. The memory
// message is shown in the default palette, where it can be read.
TEST(DamagedFiles, OversizedSpriteShowsTheMemoryMessageReadably) {
  const demo_test::TempDir temp;
  const std::string& dir = temp.path();
  std::vector<char> bytes;
  {
    std::ifstream in(demo_test::data_dir() + "/zubface.pcx", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 128u);
  const auto put16 = [&bytes](size_t at, int v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
  };
  put16(8, 999);    // xmax
  put16(10, 999);   // ymax
  put16(66, 1000);  // bytes per line
  std::ofstream(dir + "/zubface.pcx", std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  for (const char key : {'j', 'k'}) {
    SCOPED_TRACE(key);
    DemoRun run(key, std::string(1, key), {}, dir);
    EXPECT_TRUE(run.host.starved());
    expect_text(run.machine, 0, 0, "insufficeint Memory !!", true);
    EXPECT_NE(demo_test::dac_entry(run.machine, 0), demo_test::dac_entry(run.machine, 255));
    EXPECT_EQ(run.machine.heap.blocks_in_use(), 0u);
  }
}

// The whole menu without the picture files and without heap: every entry
// returns and ESC still ends the program normally.
TEST(NoFilesNoMemory, EveryEntryReturnsToTheMenu) {
  const demo_test::TempDir temp;
  const std::string& dir = temp.path();
  pc::MachineConfig config;
  config.heap_bytes = 0;
  DemoRun run(0,
              "a b c d e f g h space i space j space k space l space m space n o space "
              "p space space space space space space space space space esc",
              config, dir);
  EXPECT_EQ(run.result.end, pc::ProgramEnd::Returned);
  EXPECT_TRUE(run.host.script_done());
}

}  // namespace
