// libFuzzer target of the option parsers: wxl's command line and the page's
// URL options (which the page passes as --name value pairs). The input is
// the arguments, separated by NUL bytes. Any arguments are taken or refused
// with a message, never an exception, a crash or a hang; an inline key
// script that wxl takes is parsed as a run would parse it.
#include <cstdint>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/options.h"
#include "host/web/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (size > 0) args.push_back(arg);

  const host::ParsedOptions command = host::parse_options(args, "/nonexistent", true);
  const std::string& keys = command.options.keys;
  if (command.error.empty() && !keys.empty() && keys[0] != '@') {
    static_cast<void>(host::parse_key_script(keys));
  }

  std::vector<char*> argv;
  std::string program = "wxl";
  argv.push_back(program.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const web::PageOptions page =
      web::parse_page_options(static_cast<int>(argv.size() - 1), argv.data());
  if (page.error.empty() && (page.scripted || page.demo_key != 0)) {
    static_cast<void>(host::parse_key_script(page.keys));
  }
  return 0;
}
