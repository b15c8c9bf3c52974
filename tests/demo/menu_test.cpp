// The program's frame: entry, menu keys, the demonstration list, shutdown.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "demo/program.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "script_host.h"

namespace {

using demo_test::run_demo_program;
using demo_test::ScriptHost;

pc::MachineConfig config_in(const std::string& dir) {
  pc::MachineConfig config;
  config.dir = dir;
  return config;
}

TEST(DemoList, KeysRunAToPAndEachTitleNamesItsKey) {
  for (int i = 0; i < 16; ++i) {
    const demo::DemoEntry& entry = demo::kDemos[i];
    EXPECT_EQ(entry.key, 'a' + i);
    ASSERT_NE(entry.title, nullptr);
    EXPECT_EQ(entry.title[1], std::toupper(entry.key)) << entry.title;
    EXPECT_NE(entry.run, nullptr);
  }
}

TEST(Menu, EscAtOnceEndsThroughTheStretchIntoTextMode) {
  pc::Machine machine(config_in(demo_test::data_dir()));
  ScriptHost host("esc");
  pc::Trace trace;
  trace.memory = false;
  machine.start_trace(&trace);
  const pc::ProgramResult result = run_demo_program(machine, host);
  machine.stop_trace();
  EXPECT_EQ(result.end, pc::ProgramEnd::Returned);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(host.script_done());
  // The two mode sets and the menu, drawn once, program the Start Address.
  EXPECT_EQ(demo_test::start_addresses(trace).size(), 3u);
  // 101 fade frames, the menu, 31 stretch frames: well under 200 frames.
  EXPECT_GE(host.frames(), 101u + 31u);
  EXPECT_LT(host.frames(), 200u);
  EXPECT_EQ(machine.heap.blocks_in_use(), 0u);
}

// Keys outside a to q are ignored and do not redraw the menu; q redraws it.
TEST(Menu, IgnoredKeysDoNotRedrawAndQDoes) {
  struct Case {
    const char* script;
    size_t menus;
  };
  const Case cases[] = {
      {"A 1 f1 up Z r esc", 1},
      {"q esc", 2},
      {"q q A q esc", 4},
  };
  for (const Case& c : cases) {
    pc::Machine machine(config_in(demo_test::data_dir()));
    ScriptHost host(c.script);
    pc::Trace trace;
    trace.memory = false;
    machine.start_trace(&trace);
    const pc::ProgramResult result = run_demo_program(machine, host);
    machine.stop_trace();
    EXPECT_EQ(result.end, pc::ProgramEnd::Returned) << c.script;
    // Each menu shows page 0; the mode sets at start and end add two.
    EXPECT_EQ(demo_test::start_addresses(trace).size(), c.menus + 2) << c.script;
  }
}

TEST(Menu, DrawsTitleAndItemsInTheirColours) {
  pc::Machine machine(config_in(demo_test::data_dir()));
  ScriptHost host("");
  const pc::ProgramResult result = run_demo_program(machine, host);
  EXPECT_EQ(result.end, pc::ProgramEnd::PoweredOff);
  EXPECT_TRUE(host.starved());
  // Colours present in each text band of page 0.
  const auto band_has = [&](int y0, uint8_t colour) {
    for (int y = y0; y < y0 + 9; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (demo_test::pixel(machine, x, y) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(band_has(3, 255));
  EXPECT_TRUE(band_has(3, 109));
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(band_has(20 + 10 * i, 224)) << i;
    EXPECT_TRUE(band_has(20 + 10 * i, 128)) << i;
  }
  EXPECT_TRUE(band_has(185, 28));
  EXPECT_TRUE(band_has(185, 16));
  // The blue title frame from (69, 1) to (230, 11).
  EXPECT_EQ(demo_test::pixel(machine, 69, 1), 3);
  EXPECT_EQ(demo_test::pixel(machine, 230, 11), 3);
}

TEST(Program, WithoutAVgaPrintsItsMessageAndExitsZero) {
  pc::MachineConfig config = config_in(demo_test::data_dir());
  config.adapter = pc::Adapter::Ega;
  pc::Machine machine(config);
  ScriptHost host("");
  const pc::ProgramResult result = run_demo_program(machine, host);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.end, pc::ProgramEnd::PoweredOff);
  EXPECT_NE(host.output().find("This is not VGA Adapter !"), std::string::npos) << host.output();
}

}  // namespace
