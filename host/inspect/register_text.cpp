// Register texts, decoded with the adapter's own field names and spanning
// values (pc/vga), never a second reading of the bits.
#include "host/inspect/register_text.h"

#include <cstdarg>
#include <cstdio>

#include "pc/vga/attribute.h"
#include "pc/vga/crtc.h"
#include "pc/vga/graphics.h"
#include "pc/vga/sequencer.h"

namespace host::inspect {

namespace {

using pc::vga::AttributeController;
using pc::vga::Crtc;
using pc::vga::flag;
using pc::vga::get;
using pc::vga::GraphicsController;
using pc::vga::Sequencer;

// The attribute lets the compiler check each call's arguments against its format string: argument
// 1 is the string, and the values start at argument 2. An attribute of this form goes on a
// declaration, so one stands ahead of the definition.
std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  // vsnprintf writes at most 159 characters and a terminating zero here, so a longer text is cut,
  // not overrun. Texts of open length are put together with += instead.
  char buf[160];
  va_list args;
  va_start(args, f);
  std::vsnprintf(buf, sizeof buf, f, args);
  va_end(args);
  return buf;
}

// Appends to a vector the caller owns, which must outlive this object. Each line starts with
// `changed` false; describe_registers sets it afterwards, once all the lines exist.
class Lines {
 public:
  explicit Lines(std::vector<RegisterLine>& out) : out_(out) {}
  void add(Unit unit, std::string text) { out_.push_back({unit, std::move(text), false}); }

 private:
  std::vector<RegisterLine>& out_;
};

void misc_lines(const Registers& r, Lines& l) {
  // Bits 6-7, the sync polarities, tell the monitor the vertical size.
  static const char* const kSize[4] = {"no size", "400 lines", "350 lines", "480 lines"};
  // Bits 2-3 are the clock select; the frequency text goes by the lower of the two alone.
  const uint32_t clock = (r.misc >> 2) & 3u;
  // For example 67h: bit 0 set gives 3D4h, bits 2-3 are 1 for 28.322 MHz, bits 6-7 are 1 for "400
  // lines", and bit 1 set leaves out "RAM off".
  l.add(Unit::Misc, format("Misc Output %02Xh CRTC %s, %s MHz, %s%s", r.misc,
                           (r.misc & 1u) ? "3D4h" : "3B4h", (clock & 1u) ? "28.322" : "25.175",
                           kSize[r.misc >> 6], (r.misc & 2u) ? "" : ", RAM off"));
}

void sequencer_lines(const Registers& r, Lines& l) {
  const auto& s = r.seq;
  // Both bits are active low: a clear bit holds the sequencer in reset. So 3 is running, and 2,
  // with bit 0 clear, is the asynchronous reset.
  const uint32_t reset = get(s, Sequencer::kResetBits);
  l.add(Unit::Sequencer, format("Reset %02Xh %s", s[Sequencer::Reset],
                                reset == 3   ? "running"
                                : reset == 2 ? "asynchronous reset"
                                : reset == 1 ? "synchronous reset"
                                             : "both resets"));
  l.add(Unit::Sequencer, format("Clocking Mode %02Xh %s-dot chars%s, screen %s",
                                s[Sequencer::ClockingMode], flag(s, Sequencer::kDot8) ? "8" : "9",
                                flag(s, Sequencer::kDotClockHalf) ? ", dot clock /2" : "",
                                flag(s, Sequencer::kScreenOff) ? "off" : "on"));
  const uint32_t mask = get(s, Sequencer::kPlaneEnable);
  // The binary digits run from plane 3 down to plane 0, the list from plane 0 up: a mask of 5
  // gives "0101 planes 0,2".
  l.add(Unit::Sequencer, "Map Mask " + binary(mask, 4) + " " +
                             (mask == 0 ? std::string("no planes") : plane_list(mask)));
  // A font number has three bits, with its high bit kept apart from the low two: high 1 and low 2
  // make font 6.
  const uint32_t a = (get(s, Sequencer::kMapAHigh) << 2) | get(s, Sequencer::kMapALow);
  const uint32_t b = (get(s, Sequencer::kMapBHigh) << 2) | get(s, Sequencer::kMapBLow);
  l.add(Unit::Sequencer, format("Character Map Select %02Xh font A %u, B %u",
                                s[Sequencer::CharacterMapSelect], a, b));
  // Chain-4 is tested first, so it is named whatever the odd/even bit says. That bit is inverted:
  // set means odd/even is off.
  l.add(Unit::Sequencer, format("Memory Mode %02Xh %s", s[Sequencer::MemoryMode],
                                flag(s, Sequencer::kChain4)        ? "chain-4"
                                : !flag(s, Sequencer::kOddEvenOff) ? "odd/even"
                                                                   : "unchained"));
}

// "page N" when the address starts one of the pages the display's size
// divides memory into, else the row and byte of the memory view.
std::string start_meaning(uint32_t start, const Display& d) {
  // The size of one displayed page in plane offsets: 240 rows of 80 make 19200, so offset 38400 is
  // "page 2", while offset 100 is "row 1 + 20". A page larger than 64 KiB, or of size 0, is never
  // used as a divisor.
  const uint32_t page = d.rows * d.row_bytes;
  const uint32_t offset = d.setup.address(start, 0);
  if (page != 0 && page <= 0x10000u && offset % page == 0) {
    return format("page %u", offset / page);
  }
  // A row length of 0 also makes `page` 0, so both divisions are skipped and the bare offset is
  // printed.
  if (d.row_bytes != 0) return format("row %u + %u", offset / d.row_bytes, offset % d.row_bytes);
  return format("offset %04Xh", offset);
}

void crtc_lines(const Registers& r, const Display& d, Lines& l) {
  Crtc c;
  // The registers are copied into a Crtc so that its own methods put together the values whose
  // bits are spread over several registers.
  c.reg = r.crtc;
  const auto& g = c.reg;
  const pc::vga::Timing& t = d.timing;
  l.add(Unit::Crtc, format("Horizontal Total %02Xh = %u chars", g[Crtc::HorizontalTotal],
                           c.horizontal_total()));
  l.add(Unit::Crtc, format("Horizontal Display End %02Xh = %u chars", g[Crtc::HorizontalDisplayEnd],
                           c.horizontal_display()));
  l.add(Unit::Crtc, format("Horizontal Blanking %02Xh to %02Xh", g[Crtc::StartHorizontalBlanking],
                           c.horizontal_blank_end()));
  l.add(Unit::Crtc, format("Horizontal Retrace %02Xh to %02Xh", g[Crtc::StartHorizontalRetrace],
                           get(g, Crtc::kHRetraceEnd)));
  l.add(Unit::Crtc, format("Vertical Total %u = %u lines", c.vertical_total(), t.total_lines));
  l.add(Unit::Crtc,
        format("Vertical Display End %u = %u lines", c.vertical_display_end(), t.shown_lines));
  l.add(Unit::Crtc,
        format("Vertical Retrace %u to %u%s", c.vertical_retrace_start(),
               get(g, Crtc::kVRetraceEnd), flag(g, Crtc::kProtect) ? ", 00h-07h protected" : ""));
  l.add(Unit::Crtc, format("Vertical Blanking %u to %u", c.vertical_blank_start(),
                           g[Crtc::EndVerticalBlanking]));
  l.add(Unit::Crtc, format("Overflow %02Xh", g[Crtc::Overflow]));
  l.add(Unit::Crtc, format("Preset Row Scan %02Xh row %u", g[Crtc::PresetRowScan],
                           get(g, Crtc::kPresetRowScan)));
  // The field holds the scan lines of a row less one: 0 is one line, 1 is two.
  const uint32_t row_lines = get(g, Crtc::kMaxScanLine) + 1u;
  l.add(Unit::Crtc,
        format("Maximum Scan Line %02Xh %u line%s a row%s", g[Crtc::MaximumScanLine], row_lines,
               row_lines == 1 ? "" : "s", flag(g, Crtc::kScanDoubling) ? ", doubled" : ""));
  l.add(Unit::Crtc,
        format("Cursor %02Xh %02Xh at %04Xh", g[Crtc::CursorStart], g[Crtc::CursorEnd],
               (uint32_t{g[Crtc::CursorLocationHigh]} << 8) | g[Crtc::CursorLocationLow]));
  const uint32_t start = c.start_address();
  std::string text = format("Start Address %04Xh = ", start) + start_meaning(start, d);
  // The address in the registers can differ from the one being displayed. The second is added only
  // then, to the same line, so that the number of lines stays fixed.
  if (start != r.shown_start) {
    text += format(", shown %04Xh = ", r.shown_start) + start_meaning(r.shown_start, d);
  }
  l.add(Unit::Crtc, text);
  const char* unit = d.setup.address_shift == 2   ? "doublewords"
                     : d.setup.address_shift == 1 ? "words"
                                                  : "bytes";
  l.add(Unit::Crtc, format("Offset %02Xh = %u %s a row", g[Crtc::Offset], c.row_advance(), unit));
  l.add(Unit::Crtc, format("Underline Location %02Xh%s%s", g[Crtc::UnderlineLocation],
                           flag(g, Crtc::kDoubleword) ? " doubleword" : "",
                           flag(g, Crtc::kCountBy4) ? " count by 4" : ""));
  // Either address-mapping bit being clear is enough for "CGA banks".
  l.add(Unit::Crtc, format("Mode Control %02Xh %s mode%s%s", g[Crtc::ModeControl],
                           flag(g, Crtc::kByteMode) ? "byte" : "word",
                           flag(g, Crtc::kCountBy2) ? ", count by 2" : "",
                           !flag(g, Crtc::kMap13) || !flag(g, Crtc::kMap14) ? ", CGA banks" : ""));
  const uint32_t lc = c.line_compare();
  l.add(Unit::Crtc, lc + 1 < t.shown_lines
                        ? format("Line Compare %u = split at line %u", lc, lc + 1)
                        : format("Line Compare %u = no split", lc));
}

void graphics_lines(const Registers& r, Lines& l) {
  using G = GraphicsController;
  const auto& g = r.gc;
  static const char* const kFunction[4] = {"replace", "AND", "OR", "XOR"};
  static const char* const kWindow[4] = {"A0000h 128K", "A0000h 64K", "B0000h 32K", "B8000h 32K"};
  l.add(Unit::Graphics, "Set/Reset " + binary(g[G::SetReset], 4));
  l.add(Unit::Graphics, "Enable Set/Reset " + binary(g[G::EnableSetReset], 4));
  l.add(Unit::Graphics, "Color Compare " + binary(g[G::ColorCompare], 4));
  // The function field indexes a table of four names, as the memory map does below; both rely on
  // the fields being two bits wide.
  l.add(Unit::Graphics, format("Data Rotate %02Xh rotate %u, %s", g[G::DataRotate],
                               get(g, G::kRotateCount), kFunction[get(g, G::kFunction)]));
  l.add(Unit::Graphics, format("Read Map Select plane %u", get(g, G::kReadMap)));
  l.add(Unit::Graphics, format("Graphics Mode %02Xh write mode %u, read mode %u%s%s",
                               g[G::GraphicsMode], get(g, G::kWriteMode), get(g, G::kReadMode),
                               flag(g, G::kHostOddEven) ? ", odd/even" : "",
                               flag(g, G::kShift256) ? ", 256-colour shift" : ""));
  l.add(Unit::Graphics,
        format("Miscellaneous %02Xh %s, %s", g[G::Miscellaneous],
               flag(g, G::kGraphics) ? "graphics" : "text", kWindow[get(g, G::kMemoryMap)]));
  l.add(Unit::Graphics, "Color Don't Care " + binary(g[G::ColorDontCare], 4));
  l.add(Unit::Graphics, format("Bit Mask %02Xh ", g[G::BitMask]) + binary(g[G::BitMask], 8));
}

void attribute_lines(const Registers& r, Lines& l) {
  using A = AttributeController;
  const auto& a = r.attr;
  // Two lines of eight, since the inspector's register columns are 39 characters wide: "Palette
  // 8-15" and eight values of three characters take 36.
  for (int half = 0; half < 2; ++half) {
    std::string text = format("Palette %d-%d", half * 8, half * 8 + 7);
    for (int i = 0; i < 8; ++i) text += format(" %02X", a[half * 8 + i]);
    l.add(Unit::Attribute, text);
  }
  std::string mode = format("Mode Control %02Xh %s", a[A::ModeControl],
                            flag(a, A::kGraphics) ? "graphics" : "text");
  if (flag(a, A::kColor256)) mode += ", 256 colours";
  if (flag(a, A::kLineGraphics)) mode += ", line graphics";
  if (flag(a, A::kBlink)) mode += ", blink";
  if (flag(a, A::kPanSplit)) mode += ", no panning below split";
  if (flag(a, A::kSelect54)) mode += ", P5-4 select";
  l.add(Unit::Attribute, mode);
  l.add(Unit::Attribute, format("Overscan Color %02Xh", a[A::OverscanColor]));
  l.add(Unit::Attribute, "Color Plane Enable " + binary(get(a, A::kPlaneEnable), 4));
  // In 256-colour graphics a pixel takes two steps of this register, so bit 0 is dropped: a value
  // of 4 is 2 pixels, and 2 or 3 is 1 pixel.
  const uint32_t pan = get(a, A::kPanning);
  std::string panning = format("Horizontal Pixel Panning %u", pan);
  if (flag(a, A::kGraphics) && flag(a, A::kColor256)) {
    panning += format(" = %u pixel%s", (pan >> 1) & 3u, ((pan >> 1) & 3u) == 1 ? "" : "s");
  }
  l.add(Unit::Attribute, panning);
  l.add(Unit::Attribute, format("Color Select %02Xh", a[A::ColorSelect]));
  // Port 3C0h takes index and data by turns, so the text also says which of the two the next write
  // will be.
  l.add(Unit::Attribute,
        format("Index %02Xh palette %s, next 3C0h write: %s", r.attr_index,
               (r.attr_index & A::kPaletteSource) ? "to display" : "to CPU (black)",
               r.attr_data_next ? "data" : "index"));
}

void dac_lines(const Registers& r, Lines& l) {
  l.add(Unit::Dac, format("PEL Mask %02Xh", r.pel_mask));
  // Each DAC entry is passed as three bytes, red, green and blue; the phase tells how far into an
  // entry the program has come.
  l.add(Unit::Dac, format("Write Index %u, %u of 3 bytes", r.dac_write_index, r.dac_write_phase));
  l.add(Unit::Dac, format("Read Index %u, %u of 3 bytes", r.dac_read_index, r.dac_read_phase));
  // 3 and 0 are the values a program reads from the DAC state port, 3C7h, after setting a read or
  // a write index.
  l.add(Unit::Dac,
        format("State %02Xh %s", r.dac_reading ? 3 : 0, r.dac_reading ? "reading" : "writing"));
}

}  // namespace

const char* unit_name(Unit unit) {
  switch (unit) {
    case Unit::Misc: return "Miscellaneous";
    case Unit::Sequencer: return "Sequencer";
    case Unit::Crtc: return "CRT controller";
    case Unit::Graphics: return "Graphics controller";
    case Unit::Attribute: return "Attribute controller";
    case Unit::Dac: return "DAC";
  }
  // Reached only by a value without a case. With no default label, compilers that check switches
  // over enums can report a unit left out above.
  return "?";
}

// Gives exactly `bits` digits, highest first, with leading zeros kept and higher bits of `v`
// ignored: binary(5, 4) is "0101".
std::string binary(uint32_t v, int bits) {
  std::string s;
  for (int b = bits - 1; b >= 0; --b) s += ((v >> b) & 1u) ? '1' : '0';
  return s;
}

std::string plane_list(uint32_t v) {
  std::string s = "planes ";
  const char* sep = "";
  int n = 0;
  for (uint32_t p = 0; p < 4; ++p) {
    if ((v >> p) & 1u) {
      s += sep;
      s += static_cast<char>('0' + p);
      sep = ",";
      ++n;
    }
  }
  if (n == 0) return "no planes";
  // Skips the seven characters of "planes " to use the singular: 4 gives "planes 2" and then
  // "plane 2".
  if (n == 1) return "plane " + s.substr(7);
  return s;
}

// Lines of one unit must stay together, because the inspector prints a heading each time the unit
// changes from one line to the next.
std::vector<RegisterLine> describe_registers(const Registers& now, const Registers* before) {
  std::vector<RegisterLine> out;
  Lines l(out);
  const Display d = decode(now);
  misc_lines(now, l);
  sequencer_lines(now, l);
  crtc_lines(now, d, l);
  graphics_lines(now, l);
  attribute_lines(now, l);
  dac_lines(now, l);
  // The older registers are described with no predecessor, so the recursion stops after one level.
  // Lines are then paired by position, which holds because each helper above adds the same number
  // of lines whatever the values. A line added only under some condition would shift the rest and
  // mark the wrong ones.
  if (before != nullptr) {
    const std::vector<RegisterLine> old = describe_registers(*before, nullptr);
    for (size_t i = 0; i < out.size() && i < old.size(); ++i) {
      out[i].changed = out[i].text != old[i].text;
    }
  }
  return out;
}

}  // namespace host::inspect
