// The PCX loader's palette uses on the adapter, the flag combinations the
// program uses, and the loader's promises on the fuzzer's files.
#include <algorithm>
#include <filesystem>

#include "fixture.h"
#include "fuzz/pcx_check.h"
#include "pcx_files.h"
#include "trace_screen.h"

namespace gfx_test {
namespace {

using wxl_test::Bytes;

class PcxDacTest : public ::testing::Test {
 protected:
  PcxDacTest() : rig(wxl_test::config_in(dir)) { rig.init(); }
  std::vector<uint8_t> dac() {
    const pc::FarPtr back = wxl_test::make_buffer(std::vector<uint8_t>(768, 0));
    read_palette(0, 256, back);
    const auto out = wxl_test::read_buffer(back, 768);
    pc::heap_free(back);
    return out;
  }
  wxl_test::TempDir dir;
  Rig rig;
};

// 6 x 2, 6 bytes a line, run-length.
Bytes picture() {
  return {1, 2, 0xC4, 3, 0xC6, 9};
}

TEST_F(PcxDacTest, TheProgramsFlagCombinations) {
  dir.write("p.pcx", wxl_test::pcx_file(wxl_test::header_of(6, 2, 6), picture()));
  const Bytes want_pal = [] {
    Bytes p = wxl_test::test_palette();
    for (uint8_t& v : p) v = static_cast<uint8_t>(v >> 2);
    return p;
  }();
  const Bytes pixels = {1, 2, 3, 3, 3, 3, 9, 9, 9, 9, 9, 9};
  const std::vector<uint8_t> dac_before = dac();
  int16_t w = 0, h = 0;

  // 6: store and set the DAC, nothing drawn.
  pc::FarPtr buffer;
  const Events ev =
      rig.record([&] { EXPECT_EQ(load_pcx("p.pcx", 0, 0, &w, &h, &buffer, pc::FarPtr{}, 6), 0); });
  EXPECT_TRUE(only(ev, is_write).empty());
  EXPECT_EQ(wxl_test::read_buffer(buffer, 12), pixels);
  EXPECT_EQ(dac(), want_pal);
  pc::heap_free(buffer);

  // 9: draw and return the palette; the DAC stays.
  write_palette(0, 256, wxl_test::make_buffer(dac_before));
  const pc::FarPtr pal = wxl_test::make_buffer(Bytes(768, 0xEE));
  EXPECT_EQ(load_pcx("p.pcx", 20, 30, &w, &h, nullptr, pal, 9), 0);
  EXPECT_EQ(wxl_test::read_buffer(pal, 768), want_pal);
  EXPECT_EQ(dac(), dac_before);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(rig.pixel(20 + i % 6, 30 + i / 6), pixels[i]);

  // 13 and 12: the caller's palette and the DAC hold the same values.
  for (const uint16_t flags : {uint16_t{13}, uint16_t{12}}) {
    write_palette(0, 256, wxl_test::make_buffer(dac_before));
    const pc::FarPtr p2 = wxl_test::make_buffer(Bytes(768, 0xEE));
    const int16_t y = flags == 13 ? 100 : 110;
    EXPECT_EQ(load_pcx("p.pcx", 0, y, &w, &h, nullptr, p2, flags), 0);
    EXPECT_EQ(wxl_test::read_buffer(p2, 768), dac());
    EXPECT_EQ(dac(), want_pal);
    EXPECT_EQ(rig.pixel(0, y), flags == 13 ? 1 : 0);
  }
}

TEST_F(PcxDacTest, PaletteReachesTheDacRightAfterTheRetraceBegins) {
  dir.write("p.pcx", wxl_test::pcx_file(wxl_test::header_of(6, 2, 6), picture()));
  int16_t w, h;
  const Events ev = rig.record([&] { load_pcx("p.pcx", 0, 0, &w, &h, nullptr, pc::FarPtr{}, 4); });
  size_t last = 0;
  for (size_t i = 0; i < ev.size(); ++i) {
    if (ev[i].port == 0x3DA && ev[i].kind == pc::BusEvent::PortIn) last = i;
  }
  EXPECT_EQ(ev[last].value & 8, 8);
  EXPECT_EQ(ev.size(), last + 2 + 768);
  EXPECT_EQ(ev[last + 1], out8(0x3C8, 0));
}

// Every file the fuzzer starts from or has found keeps the loader's
// promises under every flag combination.
// Each file by its path below tests/, so that names and messages are the
// same in every checkout.
class PcxFileTest : public ::testing::TestWithParam<std::string> {};

const std::filesystem::path& tests_dir() {
  static const std::filesystem::path dir =
      std::filesystem::path(__FILE__).parent_path().parent_path();
  return dir;
}

std::vector<std::string> fuzz_files() {
  std::vector<std::string> files;
  for (const char* sub : {"fuzz/corpus", "pcx_regress"}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(tests_dir() / sub, ec)) {
      files.push_back(e.path().lexically_relative(tests_dir()).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_P(PcxFileTest, KeepsTheLoadersPromises) {
  wxl_test::TempDir dir;
  Rig rig(wxl_test::config_in(dir));
  rig.init();
  std::filesystem::copy_file(tests_dir() / GetParam(), std::filesystem::path(dir.path()) / "f.pcx");
  EXPECT_EQ(pcx_check::check_file("f.pcx"), "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Files, PcxFileTest, ::testing::ValuesIn(fuzz_files()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string n;
                           for (const char c : std::filesystem::path(p.param).stem().string()) {
                             if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                           }
                           return n + "_" + std::to_string(p.index);
                         });

}  // namespace
}  // namespace gfx_test
