// The PCX loader on a 320x200 run-length file, beside the floor of reading
// the same file's bytes through the same buffered stream.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace {

// A 320 x 200 picture of horizontal bands and noise: runs of 1 to 63 and
// single bytes, as a drawing saved by a paint program has.
std::vector<uint8_t> picture_file() {
  std::vector<uint8_t> f(128, 0);
  f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
  f[8] = 319 & 0xFF, f[9] = 319 >> 8, f[10] = 199, f[65] = 1, f[66] = 320 & 0xFF, f[67] = 1;
  uint32_t seed = 1;
  for (int y = 0; y < 200; ++y) {
    int x = 0;
    while (x < 320) {
      seed = seed * 1103515245u + 12345u;
      const int run = 1 + static_cast<int>((seed >> 16) % 24);
      const int n = run < 320 - x ? run : 320 - x;
      const auto colour = static_cast<uint8_t>((y / 8 * 16 + (seed >> 24) % 16));
      if (n > 1 || colour >= 0xC0) f.push_back(static_cast<uint8_t>(0xC0 | n));
      f.push_back(colour);
      x += n;
    }
  }
  f.push_back(0x0C);
  for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(i));
  return f;
}

struct PcxFile {
  std::string dir;
  size_t size = 0;
  PcxFile() {
    std::string templ = (std::filesystem::temp_directory_path() / "wxl-bench-XXXXXX").string();
    if (mkdtemp(templ.data()) != nullptr) dir = templ;
    const std::vector<uint8_t> bytes = picture_file();
    std::FILE* f = std::fopen((dir + "/pic.pcx").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    size = bytes.size();
  }
  ~PcxFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_ReadPcxBytes(benchmark::State& state) {
  PcxFile file;
  const std::string path = file.dir + "/pic.pcx";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    unsigned sum = 0;
    for (int c; (c = std::getc(f)) != EOF;) sum += static_cast<unsigned>(c);
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size));
}
BENCHMARK(BM_ReadPcxBytes);

// Flags 2 (into a buffer), 1 (drawn on the page), 0 (decoded only).
void BM_LoadPcx320x200(benchmark::State& state) {
  PcxFile file;
  pc::MachineConfig config;
  config.dir = file.dir;
  pc::Machine machine(config);
  pc::MachineScope scope(machine);
  gfx_init();
  const auto flags = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) {
    int16_t w, h;
    FarPtr buffer;
    load_pcx("pic.pcx", 0, 0, &w, &h, &buffer, FarPtr{}, flags);
    pc::heap_free(buffer);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size));
}
BENCHMARK(BM_LoadPcx320x200)->Arg(2)->Arg(1)->Arg(0);

}  // namespace
