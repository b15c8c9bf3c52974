// Key scripts: the grammar, and the feeder typing keys one at a time in
// virtual time.
#include <gtest/gtest.h>

#include "host/key_script.h"
#include "pc/machine/machine.h"

namespace {

using host::KeyStep;

KeyStep key(uint8_t ascii, uint8_t scan) {
  return {KeyStep::Key, {ascii, scan}, 0, 0};
}
KeyStep frames(uint64_t n) {
  return {KeyStep::WaitFrames, {}, n, 0};
}
KeyStep picos(pc::Picos t) {
  return {KeyStep::WaitTime, {}, 0, t};
}

TEST(KeyScript, ParsesKeysNamesAndWaits) {
  struct Case {
    const char* text;
    std::vector<KeyStep> steps;
  };
  const pc::Picos ms = pc::kPicosPerSecond / 1000;
  const Case cases[] = {
      {"a", {key('a', 0x1E)}},
      {"A 1 ?", {key('A', 0x1E), key('1', 0x02), key('?', 0x35)}},
      {"esc enter space tab backspace hash",
       {key(27, 0x01), key(13, 0x1C), key(' ', 0x39), key(9, 0x0F), key(8, 0x0E), key('#', 0x04)}},
      {"ESC Up f1 F10 f11 f12",
       {key(27, 1), key(0, 0x48), key(0, 0x3B), key(0, 0x44), key(0, 0x85), key(0, 0x86)}},
      {"down left right home end pgup pgdn ins del",
       {key(0, 0x50), key(0, 0x4B), key(0, 0x4D), key(0, 0x47), key(0, 0x4F), key(0, 0x49),
        key(0, 0x51), key(0, 0x52), key(0, 0x53)}},
      {"30f 2s 0.5s 250ms", {frames(30), picos(2000 * ms), picos(500 * ms), picos(250 * ms)}},
      {"a # the rest is a comment\n  b\tc", {key('a', 0x1E), key('b', 0x30), key('c', 0x2E)}},
      {"", {}},
      {"  \n# only a comment", {}},
  };
  for (const Case& c : cases) {
    const host::KeyScript s = host::parse_key_script(c.text);
    EXPECT_EQ(s.error, "") << c.text;
    EXPECT_EQ(s.steps, c.steps) << c.text;
  }
}

TEST(KeyScript, RejectsWhatIsNotAKeyOrWait) {
  struct Case {
    const char* text;
    const char* error_part;
  };
  const Case cases[] = {
      {"a escape", "item 2: unknown key or wait 'escape'"},
      {"f13", "unknown key or wait 'f13'"},
      {"f0", "unknown key or wait 'f0'"},
      {"2x", "unknown key or wait '2x'"},
      {"1.5f", "frame counts are whole numbers"},
      {"100000s", "wait too long"},
      {"s2", "unknown key or wait 's2'"},
      {"\x01", "item 1: not a key"},
  };
  for (const Case& c : cases) {
    const host::KeyScript s = host::parse_key_script(c.text);
    EXPECT_NE(s.error.find(c.error_part), std::string::npos) << c.text << " -> " << s.error;
  }
}

TEST(KeyScript, MissingFileIsAnError) {
  const host::KeyScript s = host::load_key_script("@/nonexistent/dir/keys.txt");
  EXPECT_NE(s.error.find("cannot read key script"), std::string::npos);
}

// The feeder types the next key only once the program has taken the one
// before, and only when the waits since then have passed.
TEST(KeyFeeder, TypesOneKeyAtATimeAfterItsWait) {
  pc::Machine m;
  const pc::Picos second = pc::kPicosPerSecond;
  host::KeyFeeder feeder(host::parse_key_script("a b 1s c 2f d").steps);
  m.clock.now = 5 * second;
  EXPECT_TRUE(feeder.observe(m, 0));
  EXPECT_EQ(m.keyboard.buffered(), 1) << "a is typed, b waits until a is taken";
  EXPECT_FALSE(feeder.observe(m, 0));
  EXPECT_EQ(m.key_read(), 'a');
  EXPECT_TRUE(feeder.observe(m, 0));
  EXPECT_EQ(m.key_read(), 'b');
  // b taken at 5 s (plus the key call's bus time): c is due 1 s later.
  EXPECT_FALSE(feeder.observe(m, 0));
  const pc::Picos due = feeder.due_time();
  EXPECT_GE(due, 6 * second);
  EXPECT_LT(due, 6 * second + second / 100);
  m.clock.now = due - 1;
  EXPECT_FALSE(feeder.observe(m, 0));
  m.clock.now = due;
  EXPECT_TRUE(feeder.observe(m, 7));
  EXPECT_EQ(m.key_read(), 'c');
  // d waits two frames from the frame count at which c was seen taken.
  EXPECT_FALSE(feeder.observe(m, 7));
  EXPECT_TRUE(feeder.waits_for_frames(8));
  EXPECT_FALSE(feeder.observe(m, 8));
  EXPECT_TRUE(feeder.observe(m, 9));
  EXPECT_FALSE(feeder.done()) << "d is not taken yet";
  EXPECT_EQ(m.key_read(), 'd');
  EXPECT_FALSE(feeder.observe(m, 9));
  EXPECT_TRUE(feeder.done());
}

TEST(KeyFeeder, WaitsAfterTheLastKeyHoldTheEnd) {
  pc::Machine m;
  host::KeyFeeder feeder(host::parse_key_script("x 1s").steps);
  EXPECT_TRUE(feeder.observe(m, 0));
  EXPECT_EQ(m.key_read(), 'x');
  EXPECT_FALSE(feeder.observe(m, 0));
  EXPECT_FALSE(feeder.done());
  m.clock.now = feeder.due_time();
  EXPECT_FALSE(feeder.observe(m, 0));
  EXPECT_TRUE(feeder.done());
}

TEST(KeyFeeder, ExtendedKeyIsTakenAfterBothCodes) {
  pc::Machine m;
  host::KeyFeeder feeder(host::parse_key_script("up x").steps);
  EXPECT_TRUE(feeder.observe(m, 0));
  EXPECT_EQ(m.key_read(), 0);
  EXPECT_FALSE(feeder.observe(m, 0)) << "the scan code is still waiting";
  EXPECT_EQ(m.key_read(), 0x48);
  EXPECT_TRUE(feeder.observe(m, 0));
  EXPECT_EQ(m.key_read(), 'x');
}

TEST(KeyFeeder, PrependedKeyComesFirst) {
  pc::Machine m;
  host::KeyFeeder feeder(host::parse_key_script("z").steps);
  feeder.prepend({'h', 0x23});
  EXPECT_TRUE(feeder.observe(m, 0));
  EXPECT_EQ(m.key_read(), 'h');
  EXPECT_TRUE(feeder.observe(m, 0));
  EXPECT_EQ(m.key_read(), 'z');
  feeder.observe(m, 0);
  EXPECT_TRUE(feeder.done());
}

}  // namespace
