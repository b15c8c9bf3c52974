// The headless test host: key typing through the script feeder, frame
// hashes, and the run of one program.
#include "script_host.h"

#include "data_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "demo/program.h"
#include "gfx/gfx.h"
#include "host/frame_hash.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"

namespace demo_test {

namespace {

host::KeyFeeder feeder_of(const std::string& script) {
  host::KeyScript parsed = host::parse_key_script(script);
  // A script that does not parse throws, so a typo in a test's keys fails that test instead of
  // quietly typing something else.
  if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
  return host::KeyFeeder(std::move(parsed.steps));
}

}  // namespace

ScriptHost::ScriptHost(const std::string& script, uint64_t frame_limit)
    : ScriptedHost(host::RunLimits{frame_limit, 0}, feeder_of(script)) {
  end_when_out_of_keys("");
}

// A frame that count_frame turns down is neither hashed nor put to the rules. The hash is stored
// before the rules run, so a frame that ends the run is still the last one in the list.
void ScriptHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  if (!count_frame(frame)) return;
  if (hash_frames_) hashes_.push_back(host::frame_hash(frame));
  apply_frame_rules(machine, frame);
}

void ScriptHost::wait_key(pc::Machine& machine) {
  wait_for_script(machine);
}

void ScriptHost::demo_returned(pc::Machine& machine) {
  end_run_after_frame(machine, 0, "");
}

std::string data_dir() {
  return test_support::data_dir();
}

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so it needs a writable string, and the path is taken
  // only afterwards.
  std::string templ = (std::filesystem::temp_directory_path() / "wxl-demo-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// With stop_after 0 no hook is set, and the run lasts until the program ends or the host stops it.
// Otherwise only the return of the demonstration with that key stops it.
pc::ProgramResult run_demo_program(pc::Machine& machine, ScriptHost& host, char stop_after) {
  machine.set_host(&host);
  if (stop_after != 0) {
    demo::set_after_demo_hook([&machine, &host, stop_after](char key) {
      if (key == stop_after) host.demo_returned(machine);
    });
  }
  demo::reset_program();
  const pc::ProgramResult result = pc::run_program(machine, demo::program_main);
  // The hook holds references to the caller's machine and host, so it must not outlive this call.
  demo::set_after_demo_hook(nullptr);
  machine.set_host(nullptr);
  return result;
}

namespace {
pc::MachineConfig in_dir(pc::MachineConfig config, const std::string& dir) {
  config.dir = dir.empty() ? data_dir() : dir;
  return config;
}
}  // namespace

// The whole run happens in the constructor, and tests then inspect the finished machine and host.
DemoRun::DemoRun(char key, const std::string& script, pc::MachineConfig config,
                 const std::string& dir, uint64_t frame_limit)
    : machine(in_dir(config, dir)), host(script, frame_limit) {
  result = run_demo_program(machine, host, key);
}

TracedRun::TracedRun(char key, const std::string& script) : machine(in_dir({}, "")), host(script) {
  trace.memory = false;
  // Tracing starts before the program does, so the first mode set is counted among the start
  // addresses.
  machine.start_trace(&trace);
  result = run_demo_program(machine, host, key);
  machine.stop_trace();
}

uint8_t pixel(const pc::Machine& machine, int x, int y, uint32_t page_offset, uint32_t row_bytes) {
  // Four neighbouring pixels share one offset, one in each plane. With 80-byte rows on page 0,
  // pixel (261, 1) is at offset 80 + 65 = 145 in plane 1.
  const uint32_t offset =
      page_offset + static_cast<uint32_t>(y) * row_bytes + static_cast<uint32_t>(x) / 4;
  return machine.vga.plane_byte(static_cast<uint32_t>(x) & 3u, offset);
}

bool glyph_bit(pc::Machine& machine, int code, int row, int col) {
  const uint8_t* ram = machine.ram();
  // Interrupt vector 43h, at 4 x 43h = 10Ch, points to the character table: offset word first,
  // then segment, both low byte first.
  const uint32_t off = ram[0x10C] | (ram[0x10D] << 8);
  const uint32_t seg = ram[0x10E] | (ram[0x10F] << 8);
  // Each character takes 8 bytes, one a row, with bit 7 leftmost. The mask keeps the address
  // within 1 MB.
  const uint8_t bits =
      ram[((seg << 4) + off + 8u * static_cast<uint32_t>(code) + static_cast<uint32_t>(row)) &
          0xFFFFF];
  return (bits & (0x80 >> col)) != 0;
}

LoadedPicture load_picture(const std::string& dir, const char* name) {
  pc::MachineConfig config;
  config.dir = dir;
  pc::Machine machine(config);
  // The pc:: calls below take no machine, so this scope has to be in place before them.
  pc::MachineScope scope(machine);
  LoadedPicture loaded;
  const pc::FarPtr palette = pc::heap_alloc(768);
  if (palette.is_null()) throw std::runtime_error("no heap for the palette");
  pc::FarPtr buffer;
  loaded.result = load_pcx(name, 0, 0, &loaded.width, &loaded.height, &buffer, palette, 2 | 8);
  for (int i = 0; i < 768; ++i) loaded.palette.push_back(pc::peek8(palette + i));
  if (!buffer.is_null()) {
    const int32_t n = int32_t{loaded.width} * loaded.height;
    for (int32_t i = 0; i < n; ++i) loaded.pixels.push_back(pc::peek8(buffer + i));
    pc::heap_free(buffer);
  }
  pc::heap_free(palette);
  // Counted after both blocks are freed, so anything left was kept by the loader.
  loaded.blocks_left = machine.heap.blocks_in_use();
  return loaded;
}

// Takes the last 768 bytes, 256 entries of three, and cuts each from 8 bits to the DAC's 6: 255
// becomes 63. A missing or short file gives an empty vector.
std::vector<uint8_t> file_palette(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen((data_dir() + "/" + name).c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  if (bytes.size() < 768) return {};
  std::vector<uint8_t> palette(bytes.end() - 768, bytes.end());
  for (uint8_t& v : palette) v = static_cast<uint8_t>(v >> 2);
  return palette;
}

std::array<uint8_t, 3> dac_entry(const pc::Machine& machine, int i) {
  const uint32_t rgb = machine.vga.dac_rgb(static_cast<uint32_t>(i));
  // Widened as (v << 2) | (v >> 4): the top six bits give the entry back.
  return {static_cast<uint8_t>((rgb >> 18) & 63), static_cast<uint8_t>((rgb >> 10) & 63),
          static_cast<uint8_t>((rgb >> 2) & 63)};
}

// Rebuilds each address from writes to CRTC registers 0Ch (high byte) and 0Dh (low byte): 3Eh and
// 80h give 3E80h, or 16000.
std::vector<uint16_t> start_addresses(const pc::Trace& trace) {
  std::vector<uint16_t> out;
  uint8_t index = 0;
  uint16_t value = 0;
  bool high = false;
  bool low = false;
  const auto write = [&](uint8_t reg, uint8_t data) {
    if (reg == 0x0C) {
      value = static_cast<uint16_t>((value & 0x00FF) | (data << 8));
      high = true;
    } else if (reg == 0x0D) {
      value = static_cast<uint16_t>((value & 0xFF00) | data);
      low = true;
    }
    // The halves may come in either order, but both must be written anew for each entry, so
    // setting the same address twice lists it twice.
    if (high && low) {
      out.push_back(value);
      high = low = false;
    }
  };
  for (const pc::BusEvent& e : trace.events) {
    // A word write carries the register in its low byte and the data in its high byte: 3E0Ch puts
    // 3Eh in register 0Ch.
    if (e.kind == pc::BusEvent::PortOut16 && e.port == 0x3D4) {
      index = static_cast<uint8_t>(e.value);
      write(index, static_cast<uint8_t>(e.value >> 8));
    } else if (e.kind == pc::BusEvent::PortOut8 && e.port == 0x3D4) {
      index = static_cast<uint8_t>(e.value);
    } else if (e.kind == pc::BusEvent::PortOut8 && e.port == 0x3D5) {
      write(index, static_cast<uint8_t>(e.value));
    }
  }
  return out;
}

}  // namespace demo_test
