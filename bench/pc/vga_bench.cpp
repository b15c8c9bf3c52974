// Adapter hot paths against their floors, in the same run:
//   display-memory byte write (write mode 0, all planes) vs a plain 32-bit store;
//   scan-out of one unchained 320x200 frame vs one table look-up per pixel,
//   and of one scrolled by a row and a pixel;
//   scan-out of one 80x25 text frame vs one table look-up per dot;
//   a read of Input Status 1 vs a read of an open-bus port;
//   host time of one virtual frame of an idle retrace-wait loop, and of the
//   library's retrace wait.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "pc/vga/ports.h"

namespace {

using namespace pc::vga;

// Mode 13h from the BIOS, unchained by the library, all planes enabled.
void set_unchained(pc::Machine& m) {
  pc::MachineScope scope(m);
  pc::Regs r;
  r.ax = 0x13;
  pc::video_bios(r);
  unchain_vga();
  set_write_planes(15);
}

// Floor: a store of a 32-bit word into an array of 64K words.
void BM_StoreFloor(benchmark::State& state) {
  std::unique_ptr<uint32_t[]> words(new uint32_t[0x10000]());
  uint32_t i = 0;
  for (auto _ : state) {
    words[i & 0xFFFFu] = i;
    benchmark::ClobberMemory();
    ++i;
  }
  benchmark::DoNotOptimize(words[5]);
}
BENCHMARK(BM_StoreFloor);

// The adapter's byte write, write mode 0, Map Mask 0Fh.
void BM_VgaWriteMode0(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  set_unchained(*m);
  pc::Vga& vga = m->vga;
  uint32_t i = 0;
  for (auto _ : state) {
    vga.mem_write(i & 0xFFFFu, static_cast<uint8_t>(i >> 3));
    benchmark::ClobberMemory();
    ++i;
  }
}
BENCHMARK(BM_VgaWriteMode0);

// The same write as a program makes it: far pointer, bus time, adapter.
void BM_ProgramPoke8(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  set_unchained(*m);
  pc::MachineScope scope(*m);
  uint32_t i = 0;
  for (auto _ : state) {
    pc::poke8(0xA000, static_cast<uint16_t>(i), static_cast<uint8_t>(i >> 3));
    ++i;
  }
}
BENCHMARK(BM_ProgramPoke8);

// Floor: one 256-entry table look-up per pixel over 64000 bytes.
void BM_ScanoutFloor(benchmark::State& state) {
  std::vector<uint8_t> src(64000);
  for (size_t k = 0; k < src.size(); ++k) src[k] = static_cast<uint8_t>(k * 7 + (k >> 9));
  std::vector<uint32_t> table(256), out(64000);
  for (uint32_t k = 0; k < 256; ++k) table[k] = k * 0x010203u;
  for (auto _ : state) {
    const uint8_t* s = src.data();
    uint32_t* o = out.data();
    for (size_t k = 0; k < 64000; ++k) o[k] = table[s[k]];
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out[100]);
}
BENCHMARK(BM_ScanoutFloor);

// One frame of unchained 320x200 (400 scan lines, each row on two), with a
// DAC entry changed during the retrace so that every line is drawn again
// (lines whose registers and memory are unchanged would be copied).
void BM_ScanoutFrame320x200(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  set_unchained(*m);
  pc::MachineScope scope(*m);
  for (uint32_t o = 0; o < 64000; ++o) {
    pc::poke8(0xA000, static_cast<uint16_t>(o / 4), static_cast<uint8_t>(o * 13 + (o >> 10)));
  }
  m->idle_until(m->vga.next_retrace());
  uint8_t v = 0;
  for (auto _ : state) {
    pc::out8(kDacWriteIndex, 0xFF);
    pc::out8(kDacData, static_cast<uint8_t>(++v & 0x3F));
    pc::out8(kDacData, 0);
    pc::out8(kDacData, 0);
    m->idle_until(m->vga.next_retrace());
  }
  benchmark::DoNotOptimize(m->last_frame()->rgb[0]);
}
BENCHMARK(BM_ScanoutFrame320x200);

// One frame of the same picture scrolled by a row and a pixel (Start Address
// and panning written for each frame, as a smooth scroll does), so that
// every line shows memory that another line showed the frame before. Arg:
// 1 moved lines copied (the default), 0 every line drawn.
void BM_ScanoutScrolledFrame320x200(benchmark::State& state) {
  pc::MachineConfig config;
  config.shortcuts.moved_lines = state.range(0) != 0;
  auto m = std::make_unique<pc::Machine>(config);
  set_unchained(*m);
  pc::MachineScope scope(*m);
  for (uint32_t o = 0; o < 0x40000; ++o) {
    pc::poke8(0xA000, static_cast<uint16_t>(o / 4), static_cast<uint8_t>(o * 13 + (o >> 10)));
  }
  m->idle_until(m->vga.next_retrace());
  uint32_t f = 0;
  for (auto _ : state) {
    ++f;
    const uint32_t x = f & 63;
    const uint32_t start = ((f & 127) * 80 + x / 4) & 0xFFFF;
    pc::out16(kCrtcIndex, static_cast<uint16_t>(CrtcReg::StartAddressHigh | (start & 0xFF00)));
    pc::out16(kCrtcIndex, static_cast<uint16_t>(CrtcReg::StartAddressLow | ((start & 0xFF) << 8)));
    pc::in8(kInputStatus1);
    pc::out8(kAttrIndexData, AttrReg::HorizontalPixelPanning | AttrReg::kPaletteSource);
    pc::out8(kAttrIndexData, static_cast<uint8_t>((x & 3) << 1));
    m->idle_until(m->vga.next_retrace());
  }
  benchmark::DoNotOptimize(m->last_frame()->rgb[0]);
}
BENCHMARK(BM_ScanoutScrolledFrame320x200)->Arg(1)->Arg(0);

// Floor of a text frame: one 16-entry table look-up per dot of 720x400.
void BM_TextFrameFloor(benchmark::State& state) {
  std::vector<uint8_t> src(720 * 400);
  for (size_t k = 0; k < src.size(); ++k) src[k] = static_cast<uint8_t>((k * 7 + (k >> 11)) & 15u);
  std::vector<uint32_t> table(16), out(src.size());
  for (uint32_t k = 0; k < 16; ++k) table[k] = k * 0x0A0B0Cu;
  for (auto _ : state) {
    const uint8_t* s = src.data();
    uint32_t* o = out.data();
    for (size_t k = 0; k < src.size(); ++k) o[k] = table[s[k]];
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out[100]);
}
BENCHMARK(BM_TextFrameFloor);

// One frame of 80x25 text (720x400 dots, 9-dot cells) full of characters in
// many colours, with a DAC entry changed during the retrace so that every
// line is drawn again.
void BM_ScanoutTextFrame(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  pc::MachineScope scope(*m);
  pc::Regs r;
  r.ax = 0x03;
  pc::video_bios(r);
  for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
    const uint16_t code = static_cast<uint16_t>(0x21 + cell % 90);
    const uint16_t attribute = static_cast<uint16_t>(1 + cell % 127);
    pc::poke16(0xB800, static_cast<uint16_t>(2 * cell),
               static_cast<uint16_t>(code | attribute << 8));
  }
  m->idle_until(m->vga.next_retrace());
  uint8_t v = 0;
  for (auto _ : state) {
    pc::out8(kDacWriteIndex, 0x3F);
    pc::out8(kDacData, static_cast<uint8_t>(++v & 0x3F));
    pc::out8(kDacData, 0);
    pc::out8(kDacData, 0);
    m->idle_until(m->vga.next_retrace());
  }
  benchmark::DoNotOptimize(m->last_frame()->rgb[0]);
}
BENCHMARK(BM_ScanoutTextFrame);

// Floor of a port read: an unmodelled port (bus time, open bus), the least
// any port read costs.
void BM_PortReadFloor(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  pc::MachineScope scope(*m);
  uint32_t sum = 0;
  for (auto _ : state) sum += pc::in8(0x2F8);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PortReadFloor);

// One read of Input Status 1 at a new beam position each time: between the
// reads time moves on by a prime number of picoseconds, so no read can take
// the status remembered from the one before, nor skip idle reads.
void BM_InputStatusRead(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  set_unchained(*m);
  pc::MachineScope scope(*m);
  uint32_t sum = 0;
  const pc::Picos hop = 7'000'003;  // about 7 us: a few scan lines
  for (auto _ : state) {
    m->clock.now += hop;
    if (m->clock.now >= m->clock.next_event) m->vga.service();
    sum += pc::in8(kInputStatus1);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_InputStatusRead);

// One virtual frame of a retrace wait: leave the retrace, wait for the next.
void BM_RetracePollFrame(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  set_unchained(*m);
  pc::MachineScope scope(*m);
  for (auto _ : state) {
    constexpr uint8_t kInRetrace = kStatusDisplayOff | kStatusRetrace;
    while ((pc::in8(kInputStatus1) & kInRetrace) == kInRetrace) {
    }
    while ((pc::in8(kInputStatus1) & kInRetrace) != kInRetrace) {
    }
  }
}
BENCHMARK(BM_RetracePollFrame);

// The same wait as the library makes it: two port waits.
void BM_RetraceWaitFrame(benchmark::State& state) {
  auto m = std::make_unique<pc::Machine>();
  set_unchained(*m);
  pc::MachineScope scope(*m);
  for (auto _ : state) wait_retrace();
}
BENCHMARK(BM_RetraceWaitFrame);

}  // namespace
