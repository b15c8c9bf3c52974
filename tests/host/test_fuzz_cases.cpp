// The inputs the parsers' fuzzers found, replayed: each key script in
// tests/key_script_regress/ parses or is refused with one line, and each
// argument list in tests/options_regress/ (arguments separated by NUL
// bytes) is taken or refused by wxl's and the page's option parsers, without
// an exception, as the fuzzers check them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/options.h"
#include "host/web/options.h"

namespace {

const std::filesystem::path& tests_dir() {
  static const std::filesystem::path dir =
      std::filesystem::path(__FILE__).parent_path().parent_path();
  return dir;
}

// The files of tests/SUB, by their path below tests/.
std::vector<std::string> files_in(const char* sub) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(tests_dir() / sub, ec)) {
    files.push_back(e.path().lexically_relative(tests_dir()).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string read_file(const std::string& relative) {
  std::ifstream in(tests_dir() / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string case_name(const ::testing::TestParamInfo<std::string>& p) {
  std::string n;
  for (const char c : std::filesystem::path(p.param).stem().string()) {
    n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return n;
}

class KeyScriptCase : public ::testing::TestWithParam<std::string> {};

TEST_P(KeyScriptCase, ParsesOrIsRefusedWithOneLine) {
  const std::string text = read_file(GetParam());
  ASSERT_FALSE(text.empty()) << GetParam();
  host::KeyScript script;
  ASSERT_NO_THROW(script = host::parse_key_script(text));
  EXPECT_EQ(script.error.find('\n'), std::string::npos) << script.error;
}

INSTANTIATE_TEST_SUITE_P(Found, KeyScriptCase, ::testing::ValuesIn(files_in("key_script_regress")),
                         case_name);

class OptionsCase : public ::testing::TestWithParam<std::string> {};

TEST_P(OptionsCase, AreTakenOrRefusedByBothParsers) {
  const std::string data = read_file(GetParam());
  ASSERT_FALSE(data.empty()) << GetParam();
  std::vector<std::string> args(1);
  for (const char c : data) {
    if (c == '\0') {
      args.emplace_back();
    } else {
      args.back() += c;
    }
  }
  host::ParsedOptions command;
  ASSERT_NO_THROW(command = host::parse_options(args, "/nonexistent", true));
  // An inline key script that wxl takes is parsed as a run would parse it.
  const std::string& keys = command.options.keys;
  if (command.error.empty() && !keys.empty() && keys[0] != '@') {
    ASSERT_NO_THROW(static_cast<void>(host::parse_key_script(keys)));
  }
  std::vector<char*> argv;
  std::string program = "wxl";
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ASSERT_NO_THROW(
      static_cast<void>(web::parse_page_options(static_cast<int>(argv.size() - 1), argv.data())));
}

INSTANTIATE_TEST_SUITE_P(Found, OptionsCase, ::testing::ValuesIn(files_in("options_regress")),
                         case_name);

}  // namespace
