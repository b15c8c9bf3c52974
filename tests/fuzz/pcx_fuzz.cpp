// libFuzzer target of the PCX loader: each input is written as a file into
// a temporary current directory and loaded with a few flag combinations
// that use every flag (the suite replays the files found with all), on
// a machine put back to one saved state first, so that every input meets the
// same machine (a crash found after many inputs replays from its input alone).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/pcx_check.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace {

// The display shortened to 16 scan lines (Vertical Display End 15): each
// retrace that flag 4 waits for then delivers a frame of 16 lines instead of
// drawing 400 in the new colours, and the saved state holds pictures of that
// size. The loader draws into display memory as before; only less of it is
// shown.
void show_few_lines() {
  auto crtc = [](uint8_t index, uint8_t clear, uint8_t set) {
    pc::out8(0x3D4, index);
    pc::out8(0x3D5, static_cast<uint8_t>((pc::in8(0x3D5) & ~clear) | set));
  };
  crtc(0x11, 0x80, 0);     // registers 0-7 writable
  crtc(0x07, 0x42, 0);     // display end bits 8 and 9 clear
  crtc(0x12, 0xFF, 0x0F);  // display end 15
}

struct FuzzMachine {
  std::string dir;
  std::string path;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::Machine> saved;
  std::unique_ptr<pc::MachineScope> scope;

  FuzzMachine() {
    // In memory where there is a tmpfs: a file rewritten and opened 17
    // times per input costs a disk file system far more.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0
            ? shm
            : std::filesystem::temp_directory_path();
    std::string templ = (base / "wxl-fuzz-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    dir = templ;
    path = dir + "/input.pcx";
    pc::MachineConfig config;
    config.dir = dir;
    machine = std::make_unique<pc::Machine>(config);
    scope = std::make_unique<pc::MachineScope>(*machine);
    pcx_check::set_display_state();
    show_few_lines();
    saved = std::make_unique<pc::Machine>(config);
    saved->copy_state_from(*machine);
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
  std::FILE* f = std::fopen(m.path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  m.machine->copy_state_from(*m.saved);
  const std::string broken = pcx_check::check_file("input.pcx", pcx_check::kFewFlagSets);
  if (!broken.empty()) {
    std::fprintf(stderr, "load_pcx: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
