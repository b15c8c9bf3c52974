// --frames-dir's stages for one 320x200 frame shown as 320x400 scan lines
// (each row twice), on two kinds of picture: a menu-like one (flat bars and
// text-like strokes) and a busy one (a dithered gradient of 80 colours, the
// kind that costs the most). Each stage beside its floor in the same
// binary: indexing beside a pass that only reads the frame's rows; the
// image data's stream beside its Adler-32 alone; the whole file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/deflate.h"
#include "host/indexed_rows.h"
#include "host/png_encoder.h"
#include "pc/machine/frame.h"

namespace {

constexpr uint16_t kWidth = 320, kRows = 200;

// 0x00RRGGBB of 6-bit components widened as the DAC's are.
uint32_t dac_colour(uint32_t r, uint32_t g, uint32_t b) {
  const auto wide = [](uint32_t v) { return (v << 2 | v >> 4) & 0xFFu; };
  return wide(r) << 16 | wide(g) << 8 | wide(b);
}

std::vector<uint32_t> scan_lines(int kind) {
  std::vector<uint32_t> rgb(size_t{kWidth} * kRows * 2);
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kRows; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint32_t c;
      if (kind == 0) {
        const bool stroke = (y % 10 < 7) && ((x * 7 + y * 3) % 11 < 2) && x > 40 && x < 280;
        c = stroke ? dac_colour(63, 63, 63) : dac_colour(0, 0, (y / 25) * 4 + 8);
      } else {
        noise = noise * 1103515245u + 12345u;
        const uint32_t level = (x + y * 2) % 80 + ((noise >> 16) % 3);
        c = dac_colour(level % 64, (level * 3) % 64, 63 - level % 64);
      }
      rgb[(2 * y) * kWidth + x] = rgb[(2 * y + 1) * kWidth + x] = c;
    }
  }
  return rgb;
}

pc::Frame frame_of(const std::vector<uint32_t>& rgb) {
  pc::Frame f;
  f.width = kWidth;
  f.lines = kRows * 2;
  f.row_repeat = 2;
  f.rgb = rgb.data();
  f.pixel_aspect = 5.0 / 6.0;
  return f;
}

void BM_IndexFrameRows(benchmark::State& state) {
  const std::vector<uint32_t> rgb = scan_lines(static_cast<int>(state.range(0)));
  const pc::Frame frame = frame_of(rgb);
  host::IndexedRows rows;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::index_frame_rows(frame, rows));
    benchmark::DoNotOptimize(rows.rows.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kRows);
}
BENCHMARK(BM_IndexFrameRows)->ArgName("busy")->Arg(0)->Arg(1);

// The floor of indexing: the rows read once, every other scan line.
void BM_ReadFrameRows(benchmark::State& state) {
  const std::vector<uint32_t> rgb = scan_lines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    uint32_t sum = 0;
    for (size_t y = 0; y < kRows; ++y) {
      const uint32_t* row = rgb.data() + 2 * y * kWidth;
      for (size_t x = 0; x < kWidth; ++x) sum ^= row[x];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kRows);
}
BENCHMARK(BM_ReadFrameRows)->ArgName("busy")->Arg(0)->Arg(1);

void BM_ZlibCompressFast(benchmark::State& state) {
  const std::vector<uint32_t> rgb = scan_lines(static_cast<int>(state.range(0)));
  host::IndexedRows rows;
  host::index_frame_rows(frame_of(rgb), rows);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    host::zlib_compress_fast(rows.rows.data(), rows.rows.size(), kWidth + 1, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_out"] = static_cast<double>(out.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rows.rows.size()));
}
BENCHMARK(BM_ZlibCompressFast)->ArgName("busy")->Arg(0)->Arg(1);

// The stream's one pass that cannot be skipped: its checksum.
void BM_Adler32(benchmark::State& state) {
  const std::vector<uint32_t> rgb = scan_lines(static_cast<int>(state.range(0)));
  host::IndexedRows rows;
  host::index_frame_rows(frame_of(rgb), rows);
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::adler32(1, rows.rows.data(), rows.rows.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rows.rows.size()));
}
BENCHMARK(BM_Adler32)->ArgName("busy")->Arg(0)->Arg(1);

void BM_PngIndexedBytes(benchmark::State& state) {
  const std::vector<uint32_t> rgb = scan_lines(static_cast<int>(state.range(0)));
  host::IndexedRows rows;
  host::index_frame_rows(frame_of(rgb), rows);
  std::vector<uint8_t> bytes;
  std::string error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::png_indexed_bytes(rows, bytes, error));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PngIndexedBytes)->ArgName("busy")->Arg(0)->Arg(1);

}  // namespace
