// libFuzzer target of the key-script parser: any text parses or is refused
// with one line, never an exception, a crash or a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::KeyScript script = host::parse_key_script(text);
  if (script.error.find('\n') != std::string::npos) {
    std::fprintf(stderr, "key script: an error of more than one line: %s\n", script.error.c_str());
    std::abort();
  }
  // A script that parsed parses again to the same steps.
  if (script.error.empty() && !(host::parse_key_script(text).steps == script.steps)) {
    std::fprintf(stderr, "key script: two parses differ\n");
    std::abort();
  }
  return 0;
}
