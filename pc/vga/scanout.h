// Scan-out: turns the planes into RGB scan lines the way the CRTC addresses
// them and the attribute controller and DAC colour them, and keeps the two
// pictures (the one delivered, the one being drawn). Defined in scanout.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/machine/access.h"
#include "pc/vga/attribute.h"
#include "pc/vga/crtc.h"
#include "pc/vga/graphics.h"
#include "pc/vga/palette_lookup.h"
#include "pc/vga/sequencer.h"
#include "pc/vga/timing.h"

namespace pc::vga {

enum class Format : uint8_t { Black, Text, Color16, Color256 };

// Everything a scan line depends on, decoded once per batch of lines (the
// registers cannot change inside a batch).
struct DisplaySetup {
  Format format = Format::Black;
  uint32_t width = 0;        // pixels per line
  uint32_t lines = 0;        // scan lines of the picture
  uint32_t chars = 0;        // character clocks shown per line
  uint32_t cell_dots = 8;    // text: dots per character cell
  uint32_t shift = 0;        // panning in pixels
  bool pan_split = false;    // panning 0 below the line compare split
  uint32_t start = 0;        // Start Address latched at retrace
  uint32_t row_advance = 0;  // address counter step per character row
  uint32_t row_lines = 1;    // scan lines per character row
  uint32_t preset = 0;       // row scan of the first row
  bool doubling = false;
  uint32_t line_compare = 0x3FF;
  uint32_t address_shift = 0;  // 0 byte, 1 word, 2 doubleword
  uint32_t count_shift = 0;    // address counter advances every 2^n clocks
  bool wrap15 = false;         // word mode: bit 15 (else 13) into bit 0
  bool sub13 = false;          // address bit 13 = row scan bit 0
  bool sub14 = false;          // address bit 14 = row scan bit 1
  // Text.
  uint32_t font_a = 0, font_b = 0;  // plane 2 offsets (attribute bit 3 = 1 / 0)
  bool line_graphics = false;
  bool blink = false;
  // Colours: 16-colour index to RGB, 256-colour byte to RGB.
  const uint32_t* rgb16 = nullptr;
  const uint32_t* rgb256 = nullptr;
  // rgb256 split, for the vector look-up (nullptr: the portable one).
  const PaletteBytes* rgb256_bytes = nullptr;

  // Plane offset of address counter value `ma` on row scan `scan`.
  uint32_t address(uint32_t ma, uint32_t scan) const {
    ma &= 0xFFFFu;
    uint32_t a = ma;
    if (address_shift == 1) {
      a = (ma << 1) | (wrap15 ? ma >> 15 : (ma >> 13) & 1u);
    } else if (address_shift == 2) {
      a = (ma << 2) | (ma >> 14);
    }
    if (sub13) a = (a & ~0x2000u) | ((scan & 1u) << 13);
    if (sub14) a = (a & ~0x4000u) | ((scan & 2u) << 13);
    return a & 0xFFFFu;
  }
};

// Where display memory changed: the plane offsets in blocks of
// kStampWords words, each with the epoch of its last change. A line drawn
// in epoch e still shows its memory while no block it reads has a later
// stamp. `display` is the generation of the registers, DAC and latched
// Start Address alone.
// (kStampShift, kStampWords and kStampBlocks: pc/machine/access.h.)
struct MemoryStamps {
  const uint64_t* blocks = nullptr;  // kStampBlocks epochs
  uint64_t epoch = 0;                // epoch of the lines drawn now
  uint64_t display = 0;
  uint64_t colors = 0;  // generation of the colour tables (rgb16, rgb256) alone
  // The last state generation that changed anything but the colour tables,
  // and for each rgb16 entry the colour generation that last changed it
  // (nullptr: not known, no line is kept for its colours).
  uint64_t shape = 0;
  const uint64_t* rgb16_since = nullptr;
};

// Where a scan line fetches its first word.
struct LineFetch {
  uint32_t ma;     // memory address of the line's first character clock
  uint32_t scan;   // scan line within its character row
  uint32_t shift;  // pixel panning in force
};

// Most character cells a text line can have: 256 character clocks, and one
// more for the panning.
inline constexpr uint32_t kMaxCells = 257;

// A text cell as a line draws it, apart from its glyph's row: where the
// rows of its glyph are in plane 2, its colours, and all ones when its 9th
// dot repeats the 8th.
struct TextCell {
  uint32_t glyphs = 0;
  uint32_t bg = 0;
  uint32_t diff = 0;  // foreground XOR background
  uint32_t ninth = 0;
};

// The cells of the text line drawn last, kept for the other lines of its
// character row in the same batch (batch 0: kept for none).
struct TextRow {
  std::array<TextCell, kMaxCells> cells{};
  uint64_t batch = 0;
  uint32_t ma = 0;
  uint32_t count = 0;
  // The rgb16 entries of the cells' backgrounds and foregrounds (LineTag::hues).
  uint32_t bg_hues = 0, fg_hues = 0;
};

DisplaySetup decode_display(const Timing& timing, const Sequencer& seq, const Crtc& crtc,
                            const GraphicsController& gc, const AttributeController& attr,
                            uint32_t start, const uint32_t* rgb16, const uint32_t* rgb256);

// What a line of a picture was drawn from.
struct LineTag {
  uint64_t gen = 0;      // state generation (0 = not drawn)
  uint64_t display = 0;  // display generation
  uint64_t epoch = 0;    // memory epoch it was drawn in
  // Linear 256-colour lines: what it shows, as (colour generation + 1) << 20
  // | the position in the planes' byte stream of its first pixel (4 x plane
  // offset + byte); 0 for any other line.
  uint64_t moved = 0;
  // Pixels at the end (> 0) or the start (< 0) that a slide brought from
  // the next or the previous line: not what `moved` says.
  int32_t stale = 0;
  // The rgb16 entries its pixels come from, bit i for entry i (kAnyHue: it
  // may show any entry of either table), and the colour generation in which
  // they were last found to be the same.
  uint32_t hues = 0;
  uint64_t colors = 0;
};
inline constexpr uint32_t kAnyHue = UINT32_MAX;

// One picture: `lines` scan lines of `width` pixels, each with its tag.
struct Picture {
  // Line n's pixels are store[origin + n x width] on; the room on either
  // side lets the lines slide a whole number of lines without moving them.
  std::vector<uint32_t> store;
  size_t origin = 0;
  std::vector<uint32_t> spare;  // the store before the last reshape, for the next
  std::vector<LineTag> tags;    // one for each line allocated
  uint32_t width = 0;
  uint32_t lines = 0;

  uint32_t* line(uint32_t n) { return store.data() + origin + size_t{n} * width; }
  const uint32_t* line(uint32_t n) const { return store.data() + origin + size_t{n} * width; }
  // Resizes, keeping lines [0, keep) cropped or padded with black (and, at
  // the same width, every line). The other lines' pixels are left undefined:
  // their tags say they are not drawn.
  void reshape(uint32_t new_width, uint32_t new_lines, uint32_t keep);
  // Line n takes the pixels, memory epoch and moved-line key of line n + d
  // from its pixel dx on (d and dx may be negative; nothing moves but the
  // origin and the tags), and the pixels past that line's end are marked
  // stale; lines without a line to take from are not drawn. The
  // generations are cleared: a line that slid was drawn for another line's
  // fetch. False (nothing changed) when the room does not allow it.
  bool slide(int32_t d, int32_t dx = 0);
};

class Scanout {
 public:
  // The scan-out shortcuts (Shortcuts::unchanged_lines, repeated_rows,
  // moved_lines, unused_colors).
  void set_shortcuts(bool unchanged_lines, bool repeated_rows, bool moved_lines,
                     bool unused_colors) {
    reuse_lines_ = unchanged_lines;
    repeat_rows_ = repeated_rows;
    moved_lines_ = moved_lines;
    unused_colors_ = unused_colors;
  }
  // Starts drawing a new frame into the back picture.
  void begin_frame();
  // Draws scan lines [from, to) of the frame from state generation `gen`; a
  // line whose display state and memory have not changed since a picture
  // showed it is copied from there.
  void draw(const DisplaySetup& s, const uint32_t* planes, uint32_t from, uint32_t to, uint64_t gen,
            const MemoryStamps& stamps);
  // Finishes the back picture at `lines` lines and makes it the front one.
  // When nothing changed since the front picture was drawn, the front one
  // stays as it is. Returns the front picture.
  const Picture& finish(uint32_t lines, uint64_t gen);
  const Picture& front() const { return pic_[front_]; }
  // The picture being drawn, nullptr before its first line.
  const Picture* drawing() const { return drawn_ ? &pic_[front_ ^ 1] : nullptr; }
  // Whether the front picture already shows generation `gen` at this size
  // and nothing has been drawn for this frame.
  bool reusable(uint64_t gen, uint32_t width, uint32_t lines) const {
    const Picture& f = pic_[front_];
    return reuse_lines_ && !drawn_ && gen == front_gen_ && f.width == width && f.lines == lines;
  }

 private:
  Picture& back() { return pic_[front_ ^ 1]; }
  // Draws line n, which fetches from `f`, into `out` (line n of the back
  // picture) from memory or from a moved line.
  void draw_line(const DisplaySetup& s, const uint32_t* planes, uint32_t n, const LineFetch& f,
                 uint32_t* out, const MemoryStamps& stamps);
  // At a frame's first line: when the back picture showed this frame's
  // lines a whole number of rows and a few pixels away (a scroll), its
  // lines slide there (Picture::slide), to be taken in place as moved lines.
  void follow_scroll(const DisplaySetup& s, const MemoryStamps& stamps);
  // A linear 256-colour line whose first pixel is byte `pos` of the planes'
  // byte stream, taken where it can be from a line of a picture that showed
  // the same stretch (scrolled, or a page shown again) with the same colours
  // and unchanged memory; false when no line serves.
  bool draw_moved(const DisplaySetup& s, const uint32_t* planes, uint32_t n, uint32_t pos,
                  uint32_t* out, const MemoryStamps& stamps);
  // Copies the part of line m of `p` that shows bytes from `pos` on into
  // `out` and draws the rest; false (nothing written) when it cannot serve.
  static bool take_moved(const DisplaySetup& s, const uint32_t* planes, const Picture& p,
                         uint32_t m, uint32_t pos, uint32_t* out, const MemoryStamps& stamps);

  bool reuse_lines_ = true;
  bool repeat_rows_ = true;
  bool moved_lines_ = true;
  bool unused_colors_ = true;
  std::array<Picture, 2> pic_;
  uint32_t front_ = 0;
  uint64_t front_gen_ = 0;  // generation of every line of the front picture, 0 if mixed
  bool drawn_ = false;      // the back picture holds lines of this frame
  // The line drawn last and what it showed, to copy repeated rows.
  uint32_t last_line_ = UINT32_MAX;
  uint64_t last_gen_ = 0;  // generation of the lines being drawn
  uint64_t last_key_ = 0;
  bool moves_ = false;  // the batch's lines are linear 256-colour lines
  // Where the batch's last moved line came from: the picture and how many
  // lines further on (tried first for the next one).
  const Picture* guess_ = nullptr;
  int64_t guess_lines_ = 0;
  uint64_t batch_ = 0;  // draw calls so far: the memory and registers of one stay as they are
  // Lines [tagged_from_, tagged_to_) of the back picture, drawn in this
  // frame, carry generation tagged_gen_ (finish need not look at them).
  uint64_t tagged_gen_ = 0;
  uint32_t tagged_from_ = 0, tagged_to_ = 0;
  TextRow text_row_;
};

}  // namespace pc::vga
