// Key scripts: the grammar, and the feeder typing keys one at a time in
// virtual time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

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
      {"\x01", "item 1: not a key: '\\x01'"},
      // Numbers of any length are read without exceptions and range-checked.
      {"1000000000f", "wait too long: '1000000000f'"},
      {"86400.001s", "wait too long"},
      {"86400001ms", "wait too long"},
      {"1.2.3s", "unknown key or wait '1.2.3s'"},
      {".s", "unknown key or wait '.s'"},
      {"0x10s", "unknown key or wait '0x10s'"},
      {"1e3s", "unknown key or wait '1e3s'"},
      {"-1s", "unknown key or wait '-1s'"},
  };
  for (const Case& c : cases) {
    const host::KeyScript s = host::parse_key_script(c.text);
    EXPECT_NE(s.error.find(c.error_part), std::string::npos) << c.text << " -> " << s.error;
    EXPECT_EQ(s.error.find('\n'), std::string::npos) << s.error;
  }
}

TEST(KeyScript, LongNumbersLeadingZerosAndTinyWaits) {
  const std::string zeros(309, '0');
  for (const std::string unit : {"s", "f", "ms"}) {
    const host::KeyScript s = host::parse_key_script("1" + zeros + unit);
    EXPECT_NE(s.error.find("wait too long: '1000"), std::string::npos) << unit << ": " << s.error;
    EXPECT_NE(s.error.find("...'"), std::string::npos) << "cut short: " << s.error;
    EXPECT_LT(s.error.size(), 120u);
  }
  // Leading zeros do not make a number large; a wait below a picosecond is 0.
  const host::KeyScript ok =
      host::parse_key_script("0000000001f " + zeros + "30f 0." + zeros + "1ms 007s");
  ASSERT_EQ(ok.error, "");
  EXPECT_EQ(ok.steps, (std::vector<KeyStep>{frames(1), frames(30), picos(0),
                                            picos(7 * pc::kPicosPerSecond)}));
}

// A byte that is not printable is shown as \xHH: a NUL does not cut the
// message short.
TEST(KeyScript, UnprintableBytesAreShownInMessages) {
  const host::KeyScript s = host::parse_key_script(std::string_view("a b\0c\x7f", 6));
  EXPECT_EQ(s.error.rfind("key script item 2: unknown key or wait 'b\\x00c\\x7F' (", 0), 0u)
      << s.error;
  EXPECT_EQ(s.error.find('\0'), std::string::npos);
}

// Only a regular file of a size a person could write is read as a script:
// a FIFO (whose open would block), a device (/dev/zero never ends) and a
// directory are refused with one line.
TEST(KeyScript, FilesThatAreNotAScriptAreRefused) {
  char templ[] = "/tmp/wxl-keys-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string dir = templ;
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  {
    std::FILE* f = std::fopen((dir + "/big").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_EQ(truncate((dir + "/big").c_str(), (16 << 20) + 1), 0);
  {
    std::FILE* f = std::fopen((dir + "/good").c_str(), "w");
    std::fputs("a 2s esc", f);
    std::fclose(f);
  }
  struct Case {
    std::string path;
    const char* error_part;
  };
  const Case cases[] = {
      {"/nonexistent/dir/keys.txt", "No such file or directory"},
      {dir, "it is a directory"},
      {dir + "/fifo", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir + "/big", "larger than 16 MB"},
  };
  for (const Case& c : cases) {
    const host::KeyScript s = host::load_key_script("@" + c.path);
    EXPECT_EQ(s.error, "cannot read key script '" + c.path + "': " + c.error_part) << c.path;
  }
  const host::KeyScript good = host::load_key_script("@" + dir + "/good");
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(good.steps.size(), 3u);
  std::filesystem::remove_all(dir);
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
