// The BIOS type-ahead buffer and console key codes.
#include <gtest/gtest.h>

#include "pc/keyboard/keyboard.h"
#include "pc/machine/machine.h"

namespace {

TEST(Keyboard, ExtendedKeyGivesZeroThenScanCode) {
  pc::Keyboard kb;
  // A character of 0 marks an extended key, so this one push yields two codes, while 'a' yields
  // one and its scan code is not handed out.
  kb.push(0, pc::scan::kUp);
  kb.push('a', 0x1E);
  ASSERT_TRUE(kb.code_waiting());
  EXPECT_EQ(kb.take_code(), 0);
  EXPECT_TRUE(kb.code_waiting()) << "the scan code is still to come";
  EXPECT_EQ(kb.take_code(), pc::scan::kUp);
  EXPECT_EQ(kb.take_code(), 'a');
  EXPECT_FALSE(kb.code_waiting());
}

TEST(Keyboard, TestingForAKeyDoesNotConsumeIt) {
  pc::Keyboard kb;
  kb.push(27, 0x01);
  EXPECT_TRUE(kb.code_waiting());
  EXPECT_TRUE(kb.code_waiting());
  EXPECT_EQ(kb.take_code(), 27);
}

TEST(Keyboard, TypeAheadHoldsFifteenKeysAndDropsTheRest) {
  pc::Keyboard kb;
  for (int i = 0; i < pc::Keyboard::kCapacity; ++i) {
    EXPECT_TRUE(kb.push(static_cast<uint8_t>('a' + i), 0));
  }
  // The refused key must not displace an older one: the loop below still reads 'a' to 'o' in
  // order.
  EXPECT_FALSE(kb.push('z', 0));
  EXPECT_EQ(kb.buffered(), 15);
  for (int i = 0; i < pc::Keyboard::kCapacity; ++i) EXPECT_EQ(kb.take_code(), 'a' + i);
  EXPECT_TRUE(kb.buffer_empty());
}

// A host that types one scripted key per wait and counts the waits.
class TypingHost : public pc::Host {
 public:
  int waits = 0;
  void frame(pc::Machine&, const pc::Frame&) override {}
  void wait_key(pc::Machine& m) override {
    // The first two waits only move the clock on, by 1,000,000,000 each, which gives the
    // 2,000,000,000 the test expects. The third pushes the key and lets the read finish.
    if (++waits == 3) {
      m.keyboard.push('x', 0x2D);
    } else {
      m.idle_until(m.now() + 1'000'000'000);
    }
  }
  void console_output(std::string_view) override {}
};

TEST(Keyboard, BlockingReadWaitsOnTheHostUntilAKeyArrives) {
  pc::Machine m;
  TypingHost host;
  m.set_host(&host);
  const pc::Picos t0 = m.now();
  EXPECT_EQ(m.key_read(), 'x');
  EXPECT_EQ(host.waits, 3);
  EXPECT_GE(m.now() - t0, 2'000'000'000u) << "virtual time ran while the program waited";
}

TEST(Keyboard, BlockingReadWithoutHostPowersOff) {
  // With no host set and the buffer empty, nothing could ever supply a key, so the read ends with
  // an exception instead of waiting for ever.
  pc::Machine m;
  EXPECT_THROW(m.key_read(), pc::PowerOff);
}

}  // namespace
