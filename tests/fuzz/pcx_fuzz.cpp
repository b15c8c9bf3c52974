// libFuzzer target of the PCX loader: each input is written as a file into
// a temporary current directory and loaded with every flag combination.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/pcx_check.h"
#include "pc/pc.h"

namespace {

struct FuzzMachine {
  std::string dir;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::MachineScope> scope;

  FuzzMachine() {
    std::string templ = (std::filesystem::temp_directory_path() / "wxl-fuzz-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    dir = templ;
    pc::MachineConfig config;
    config.dir = dir;
    machine = std::make_unique<pc::Machine>(config);
    scope = std::make_unique<pc::MachineScope>(*machine);
    pcx_check::set_display_state();
  }
  ~FuzzMachine() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

FuzzMachine& fuzz_machine() {
  static FuzzMachine m;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMachine& m = fuzz_machine();
  const std::string path = m.dir + "/input.pcx";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::string broken = pcx_check::check_file("input.pcx");
  if (!broken.empty()) {
    std::fprintf(stderr, "load_pcx: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
