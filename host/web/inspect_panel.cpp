// The inspector panel's side in C++: the core's texts as JSON, its memory
// view as RGBA bytes, handed to inspect_panel.js.
#include "host/web/inspect_panel.h"

#include <emscripten.h>

#include <cinttypes>
#include <cstdio>

#include "host/inspect/register_text.h"
#include "host/inspect/status_text.h"
#include "pc/clock/clock.h"
#include "pc/machine/machine.h"

// clang-format off
EM_JS(int, js_inspect_wish, (), {
  return Module.wxlInspector.wish();
});
EM_JS(void, js_inspect_show, (const char* json, size_t size, const uint8_t* memory, int width,
                              int height, const uint32_t* dac_rgb, const uint8_t* dac,
                              const bool* written), {
  Module.wxlInspector.show(UTF8ToString(json, size), memory, width, height, dac_rgb, dac, written);
});
EM_JS(void, js_inspect_open, (), {
  Module.wxlInspector.setOpen(true);
});
// clang-format on

namespace web {

namespace {

// What the page asks (js_inspect_wish).
constexpr int kWishOpen = 1;
constexpr int kWishPlanes = 2;

void append_string(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Rows of the memory view in the panel's left column when it shows the
// view in two: two whole pages of the display when they fit, else half.
uint32_t column_rows(const host::inspect::MemoryView& mem, const host::inspect::State& s) {
  const host::inspect::Display d = host::inspect::decode(s.regs);
  const uint32_t half = (mem.height + 1) / 2;
  if (mem.height < 2 * mem.width) return mem.height;  // one column
  if (d.rows != 0 && d.rows * 2 <= half + d.rows / 2) return d.rows * 2;
  return half;
}

}  // namespace

void open_inspect_panel() {
  js_inspect_open();
}

InspectPanel::InspectPanel() = default;
InspectPanel::~InspectPanel() = default;

void InspectPanel::sync(pc::Machine& machine) {
  const int wish = js_inspect_wish();
  const bool want = (wish & kWishOpen) != 0;
  planes_ = (wish & kWishPlanes) != 0;
  if (want && inspector_ == nullptr) {
    inspector_ = std::make_unique<host::inspect::Inspector>();
    inspector_->follow(machine);
    taken_ = false;
    published_ = false;
    memory_.clear();
  } else if (!want && inspector_ != nullptr) {
    release(machine);
  }
  // A new layout is shown at once, also of a machine standing still.
  if (inspector_ != nullptr &&
      planes_ != (inspector_->layout == host::inspect::MemoryLayout::Planes)) {
    published_ = false;
  }
}

void InspectPanel::release(pc::Machine& machine) {
  if (inspector_ == nullptr) return;
  inspector_->stop(machine);
  inspector_.reset();
  memory_.clear();
  memory_.shrink_to_fit();
  json_.clear();
  json_.shrink_to_fit();
}

void InspectPanel::on_frame(const pc::Machine& machine, const pc::Frame& frame) {
  if (inspector_ == nullptr) return;
  inspector_->on_frame(machine, frame);
  taken_ = true;
  published_ = false;
}

void InspectPanel::on_step(const pc::Machine& machine, const pc::Frame& beam) {
  if (inspector_ == nullptr) return;
  inspector_->on_step(machine, beam.rgb, beam.width, beam.lines);
  taken_ = true;
  published_ = false;
}

void InspectPanel::show(const pc::Machine& machine, const pc::Frame& shown, bool mid_frame) {
  if (inspector_ == nullptr) return;
  if (!taken_) {
    // Opened while the machine stood still (a key wait, a hold, the
    // program's end): the picture shown goes with the state now.
    if (mid_frame) {
      on_step(machine, shown);
    } else {
      on_frame(machine, shown);
    }
  }
  if (!published_) publish();
}

void InspectPanel::publish() {
  using namespace host::inspect;
  const State& s = inspector_->state();
  // The core draws the memory view again only when what it shows changed;
  // the panel takes its pixels only then.
  inspector_->layout = planes_ ? MemoryLayout::Planes : MemoryLayout::Pixels;
  const MemoryView& mem = inspector_->memory_view();
  if (inspector_->memory_changes() != memory_drawn_ || memory_.empty()) {
    memory_width_ = mem.width;
    memory_height_ = mem.height;
    // 0x00RRGGBB to the bytes R, G, B, 255 (a little-endian word
    // 0xFFBBGGRR), one store a pixel.
    memory_.resize(mem.rgb.size());
    for (size_t i = 0; i < mem.rgb.size(); ++i) {
      const uint32_t c = mem.rgb[i];
      memory_[i] = 0xFF000000u | (c & 0x0000FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
    }
    memory_drawn_ = inspector_->memory_changes();
    json_ = "{\"columnRows\":" + std::to_string(column_rows(mem, s));
  } else {
    json_ = "{\"columnRows\":null";
  }
  char buf[160];
  std::snprintf(buf, sizeof buf,
                ",\"frame\":%" PRIu64
                ",\"time\":%.6f,\"beamLine\":%u,\"beamDot\":%u,"
                "\"portWrites\":%" PRIu64 ",\"memoryBytes\":%" PRIu64 ",\"planes\":%s",
                s.frame, static_cast<double>(s.time) / static_cast<double>(pc::kPicosPerSecond),
                s.beam_line, s.beam_dot, s.port_writes, s.vram_bytes, planes_ ? "true" : "false");
  json_ += buf;
  json_ += ",\"status\":[";
  const char* sep = "";
  for (const std::string& line : status_lines(s)) {
    json_ += sep;
    append_string(json_, line);
    sep = ",";
  }
  // Units in order, each with its lines and whether each changed.
  json_ += "],\"units\":[";
  int unit = -1;
  for (const RegisterLine& line : describe_registers(s.regs, inspector_->before())) {
    if (static_cast<int>(line.unit) != unit) {
      json_ += unit < 0 ? "{\"name\":" : "]},{\"name\":";
      append_string(json_, unit_name(line.unit));
      json_ += ",\"lines\":[";
      unit = static_cast<int>(line.unit);
    } else {
      json_ += ',';
    }
    json_ += '[';
    append_string(json_, line.text);
    json_ += line.changed ? ",1]" : ",0]";
  }
  json_ += unit < 0 ? "]}" : "]}]}";
  js_inspect_show(json_.data(), json_.size(), reinterpret_cast<const uint8_t*>(memory_.data()),
                  static_cast<int>(memory_width_), static_cast<int>(memory_height_),
                  s.dac_rgb.data(), s.dac.data(), s.dac_written.data());
  published_ = true;
}

}  // namespace web
