// The headless test host: script parsing, key typing in virtual time, frame
// hashes, and the run of one program.
#include "script_host.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "demo/program.h"
#include "pc/pc.h"

namespace demo_test {

namespace {

struct NamedKey {
  const char* name;
  uint8_t ascii;
  uint8_t scan;
};

constexpr NamedKey kNamedKeys[] = {
    {"esc", 27, 0x01},      {"enter", 13, 0x1C}, {"space", 32, 0x39}, {"tab", 9, 0x0F},
    {"backspace", 8, 0x0E}, {"hash", '#', 0x04}, {"up", 0, 0x48},     {"down", 0, 0x50},
    {"left", 0, 0x4B},      {"right", 0, 0x4D},  {"home", 0, 0x47},   {"end", 0, 0x4F},
    {"pgup", 0, 0x49},      {"pgdn", 0, 0x51},   {"ins", 0, 0x52},    {"del", 0, 0x53},
};

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// "30f", "2s", "0.5s", "250ms"; false when `item` is not a wait.
bool parse_wait(const std::string& item, ScriptStep& step) {
  size_t digits = 0;
  while (digits < item.size() &&
         ((item[digits] >= '0' && item[digits] <= '9') || item[digits] == '.'))
    ++digits;
  if (digits == 0 || digits == item.size()) return false;
  const double value = std::strtod(item.substr(0, digits).c_str(), nullptr);
  const std::string unit = item.substr(digits);
  if (unit == "f") {
    step = {ScriptStep::WaitFrames, 0, 0, static_cast<uint64_t>(value), 0};
  } else if (unit == "s" || unit == "ms") {
    const double seconds = unit == "s" ? value : value / 1000.0;
    step = {ScriptStep::WaitTime, 0, 0, 0, static_cast<pc::Picos>(seconds * 1e12)};
  } else {
    return false;
  }
  return true;
}

ScriptStep parse_item(const std::string& item) {
  if (item.size() == 1) {
    const auto c = static_cast<uint8_t>(item[0]);
    return {ScriptStep::Key, c, 0, 0, 0};
  }
  ScriptStep wait{};
  if (parse_wait(item, wait)) return wait;
  const std::string name = lower(item);
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) return {ScriptStep::Key, k.ascii, k.scan, 0, 0};
  }
  if (name.size() >= 2 && name[0] == 'f') {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 10) return {ScriptStep::Key, 0, static_cast<uint8_t>(0x3A + n), 0, 0};
    if (n == 11 || n == 12) return {ScriptStep::Key, 0, static_cast<uint8_t>(0x85 + n - 11), 0, 0};
  }
  throw std::invalid_argument("bad key script item: " + item);
}

uint64_t hash_frame(const pc::Frame& frame) {
  // FNV-1a over 32-bit words: one multiply per pixel.
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(frame.width);
  mix(frame.lines);
  const size_t n = static_cast<size_t>(frame.width) * frame.lines;
  for (size_t i = 0; i < n; ++i) mix(frame.rgb[i]);
  return h;
}

}  // namespace

std::vector<ScriptStep> parse_script(const std::string& text) {
  std::vector<ScriptStep> steps;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else {
      size_t end = i;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' &&
             text[end] != '\r')
        ++end;
      steps.push_back(parse_item(text.substr(i, end - i)));
      i = end;
    }
  }
  return steps;
}

bool ScriptHost::type_due_key(pc::Machine& machine) {
  if (next_ >= steps_.size()) return false;
  if (!anchored_) {
    if (machine.keyboard.code_waiting()) return false;
    anchored_ = true;
    anchor_time_ = machine.now();
    anchor_frames_ = machine.frames_delivered();
  }
  uint64_t frames = 0;
  pc::Picos time = 0;
  size_t k = next_;
  for (; k < steps_.size() && steps_[k].kind != ScriptStep::Key; ++k) {
    frames += steps_[k].frames;
    time += steps_[k].time;
  }
  if (machine.frames_delivered() < anchor_frames_ + frames || machine.now() < anchor_time_ + time)
    return false;
  if (k >= steps_.size()) {
    next_ = k;
    return false;
  }
  machine.keyboard.push(steps_[k].ascii, steps_[k].scan);
  next_ = k + 1;
  anchored_ = false;
  return true;
}

void ScriptHost::frame(pc::Machine& machine, const pc::Frame& frame) {
  ++frames_;
  if (hash_frames_) hashes_.push_back(hash_frame(frame));
  if (frames_ >= frame_limit_) machine.power_off();
  type_due_key(machine);
}

void ScriptHost::wait_key(pc::Machine& machine) {
  if (type_due_key(machine)) return;
  if (next_ >= steps_.size()) {
    starved_ = true;
    machine.power_off();
    return;
  }
  // Let the beam run a millisecond; frames and time both advance.
  machine.idle_until(machine.now() + pc::kPicosPerSecond / 1000);
}

std::string data_dir() {
  const char* dir = std::getenv("WXL_DATA_DIR");
  return dir != nullptr ? dir : "build/data";
}

namespace {
void power_off_after_demo(char) {
  pc::g_machine->power_off();
}
char g_stop_key = 0;
void stop_after_key(char key) {
  if (key == g_stop_key) power_off_after_demo(key);
}
}  // namespace

pc::ProgramResult run_demo_program(pc::Machine& machine, ScriptHost& host, char stop_after) {
  machine.set_host(&host);
  g_stop_key = stop_after;
  demo::set_after_demo_hook(stop_after != 0 ? stop_after_key : nullptr);
  demo::reset_program();
  const pc::ProgramResult result = pc::run_program(machine, demo::program_main);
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

DemoRun::DemoRun(char key, const std::string& script, pc::MachineConfig config,
                 const std::string& dir, uint64_t frame_limit)
    : machine(in_dir(config, dir)), host(script) {
  host.stop_after_frames(frame_limit);
  result = run_demo_program(machine, host, key);
}

uint8_t pixel(const pc::Machine& machine, int x, int y, uint32_t page_offset, uint32_t row_bytes) {
  const uint32_t offset =
      page_offset + static_cast<uint32_t>(y) * row_bytes + static_cast<uint32_t>(x) / 4;
  return machine.vga.plane_byte(static_cast<uint32_t>(x) & 3u, offset);
}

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
    if (high && low) {
      out.push_back(value);
      high = low = false;
    }
  };
  for (const pc::BusEvent& e : trace.events) {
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
