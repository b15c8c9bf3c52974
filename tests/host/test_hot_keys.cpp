// The window's hot-key table: each key it lists gives its action, every
// action has one key, and --help lists them all.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "host/hot_keys.h"
#include "host/options.h"

namespace {

// The character hot_action_for() takes for "Alt+X".
char key_char(const std::string& keys) {
  // "Alt+Enter" gives "Enter". Without a '+', npos + 1 wraps to 0 and the whole text is kept.
  const std::string key = keys.substr(keys.find('+') + 1);
  if (key == "Enter") return '\r';
  // Letters go in lower case; the cast keeps tolower's argument in its valid range. A longer name
  // other than Enter gives 0.
  return key.size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))) : 0;
}

TEST(HotKeys, EachListedKeyGivesItsActionAndEveryActionHasOne) {
  std::set<int> actions;
  for (int i = 0; i < host::kHotKeyCount; ++i) {
    const host::HotKey& k = host::kHotKeys[i];
    SCOPED_TRACE(k.keys);
    EXPECT_EQ(std::string(k.keys).rfind("Alt+", 0), 0u)
        << "a key with Alt never reaches the program";
    host::HotAction action;
    // Fatal on failure, because `action` would have no value to compare below.
    ASSERT_TRUE(host::hot_action_for(key_char(k.keys), action));
    EXPECT_EQ(action, k.action);
    // insert reports false for an action already in the set, so two keys for one action fail here.
    EXPECT_TRUE(actions.insert(static_cast<int>(k.action)).second) << "listed twice";
  }
  // The count holds while Quit is the last enumerator and the values run from 0 without gaps. An
  // action added after Quit would break it.
  EXPECT_EQ(actions.size(), static_cast<size_t>(host::HotAction::Quit) + 1) << "an action unlisted";
  host::HotAction action;
  EXPECT_FALSE(host::hot_action_for('x', action)) << "Alt+X is no hot-key";
}

TEST(HotKeys, HelpListsEveryKeyAndTheInspectOption) {
  const std::string help = host::help_text();
  for (int i = 0; i < host::kHotKeyCount; ++i) {
    // The two spaces match the indent of an entry in the help, so a key merely mentioned within a
    // sentence does not count.
    const std::string line = std::string("  ") + host::kHotKeys[i].keys;
    EXPECT_NE(help.find(line), std::string::npos) << host::kHotKeys[i].keys;
    EXPECT_NE(help.find(host::kHotKeys[i].what), std::string::npos) << host::kHotKeys[i].keys;
  }
  EXPECT_NE(help.find("  --inspect "), std::string::npos);
  const host::ParsedOptions on = host::parse_options({"--inspect"}, ".");
  EXPECT_TRUE(on.error.empty()) << on.error;
  EXPECT_TRUE(on.options.inspect);
  EXPECT_FALSE(host::parse_options({"--inspect=1"}, ".").error.empty())
      << "a flag on the command line";
  // With kInPage the value is a separate argument, "1"; on the command line the option takes none.
  const host::ParsedOptions page = host::parse_options({"--inspect", "1"}, ".", host::kInPage);
  EXPECT_TRUE(page.error.empty() && page.options.inspect) << "the page's form stays";
}

}  // namespace
