// Scan-out: CRTC addressing, the three pixel formats, the two pictures.
#include "pc/vga/scanout.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pc::vga {

namespace {

// Widest line: 256 characters of 9 dots.
constexpr uint32_t kMaxWidth = 256 * 9;

// Bytes of the planes' byte stream (4 x plane offset + plane), wrapping as
// plane offsets do.
constexpr uint32_t kStreamBytes = 4 * 0x10000;

}  // namespace

DisplaySetup decode_display(const Timing& timing, const Sequencer& seq, const Crtc& crtc,
                            const GraphicsController&, const AttributeController& attr,
                            uint32_t start, const uint32_t* rgb16, const uint32_t* rgb256) {
  using A = AttributeController;
  DisplaySetup s;
  s.lines = timing.shown_lines;
  s.chars = timing.shown_chars;
  s.cell_dots = timing.cell_dots;
  s.rgb16 = rgb16;
  s.rgb256 = rgb256;
  const uint32_t pan = get(attr.reg, A::kPanning);
  if (!flag(attr.reg, A::kGraphics)) {
    s.format = Format::Text;
    s.width = s.chars * s.cell_dots;
    // 9-dot cells: 8 = no shift, 0-7 = 1-8 dots.
    s.shift = s.cell_dots == 9 ? (pan >= 8 ? 0 : pan + 1) : (pan & 7u);
  } else if (flag(attr.reg, A::kColor256)) {
    s.format = Format::Color256;
    s.width = s.chars * 4;
    // Two units a pixel; odd values round down.
    s.shift = (pan >> 1) & 3u;
  } else {
    s.format = Format::Color16;
    s.width = s.chars * 8;
    s.shift = pan & 7u;
  }
  // Screen off, or the palette handed to the CPU: black.
  if (flag(seq.reg, Sequencer::kScreenOff) || !attr.palette_source()) s.format = Format::Black;
  s.pan_split = flag(attr.reg, A::kPanSplit);
  s.start = start;
  s.row_advance = crtc.row_advance();
  s.row_lines = get(crtc.reg, Crtc::kMaxScanLine) + 1u;
  s.preset = get(crtc.reg, Crtc::kPresetRowScan);
  s.doubling = flag(crtc.reg, Crtc::kScanDoubling);
  s.line_compare = crtc.line_compare();
  s.address_shift = flag(crtc.reg, Crtc::kDoubleword) ? 2u
                    : flag(crtc.reg, Crtc::kByteMode) ? 0u
                                                      : 1u;
  s.count_shift = flag(crtc.reg, Crtc::kCountBy4) ? 2u : flag(crtc.reg, Crtc::kCountBy2) ? 1u : 0u;
  s.wrap15 = flag(crtc.reg, Crtc::kAddressWrap);
  s.sub13 = !flag(crtc.reg, Crtc::kMap13);
  s.sub14 = !flag(crtc.reg, Crtc::kMap14);
  const auto map = [&](Field high, Field low) {
    return Sequencer::font_base((get(seq.reg, high) << 2) | get(seq.reg, low));
  };
  s.font_a = map(Sequencer::kMapAHigh, Sequencer::kMapALow);
  s.font_b = map(Sequencer::kMapBHigh, Sequencer::kMapBLow);
  s.line_graphics = flag(attr.reg, A::kLineGraphics);
  s.blink = flag(attr.reg, A::kBlink);
  return s;
}

void Picture::reshape(uint32_t new_width, uint32_t new_lines, uint32_t keep) {
  const uint32_t room = static_cast<uint32_t>(tags.size());
  // Same width within the lines already allocated: nothing moves.
  if (new_width == width && new_lines <= room) {
    lines = new_lines;
    return;
  }
  // A quarter of the lines' room again on either side to slide into. The
  // memory of the store before last is used again (a mode change and back
  // takes no fresh pages); only the kept lines' pixels are written here:
  // the other lines are not drawn (their tags are cleared) and no picture
  // shows them before they are.
  const size_t slack = size_t{new_width} * (new_lines / 4);
  std::vector<uint32_t>& px = spare;
  px.resize(size_t{new_width} * new_lines + 2 * slack);
  std::vector<LineTag> kept(new_lines);
  const bool same = new_width == width;
  const uint32_t copied = same ? std::min(room, new_lines) : std::min({keep, lines, new_lines});
  const uint32_t w = std::min(width, new_width);
  for (uint32_t n = 0; n < copied; ++n) {
    uint32_t* const to = px.data() + slack + size_t{n} * new_width;
    std::memcpy(to, line(n), size_t{w} * sizeof(uint32_t));
    std::fill(to + w, to + new_width, 0u);
    if (same) kept[n] = tags[n];
  }
  store.swap(px);
  origin = slack;
  tags.swap(kept);
  width = new_width;
  lines = new_lines;
}

bool Picture::slide(int32_t d, int32_t dx) {
  if ((d == 0 && dx == 0) || width == 0) return false;
  const size_t room = tags.size();
  const size_t span = room * width;
  const uint32_t step = d < 0 ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d);
  const uint32_t side = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
  // The room on either side when the lines are in the middle.
  const size_t slack = (store.size() / width - room) / 2;
  const int64_t delta = int64_t{d} * width + dx;
  const int64_t reach = delta < 0 ? -delta : delta;
  if (step >= room || side >= width || reach > static_cast<int64_t>(slack * width)) return false;
  const int64_t moved_to = static_cast<int64_t>(origin) + delta;
  if (moved_to < 0 || moved_to + static_cast<int64_t>(span) > static_cast<int64_t>(store.size())) {
    // Back to the middle first, a line at a time, in the order that reads
    // each line before it is written over.
    const size_t middle = slack * width;
    uint32_t* const base = store.data();
    for (size_t k = 0; k < room; ++k) {
      const size_t n = middle < origin ? k : room - 1 - k;
      std::memmove(base + middle + n * width, base + origin + n * width, width * sizeof(uint32_t));
    }
    origin = middle;
  }
  origin = static_cast<size_t>(static_cast<int64_t>(origin) + delta);
  // Each line's tag from line n + d, in the order that reads each before it
  // is written over.
  for (size_t k = 0; k < room; ++k) {
    const size_t n = d >= 0 ? k : room - 1 - k;
    const int64_t from = static_cast<int64_t>(n) + d;
    LineTag t = from >= 0 && from < static_cast<int64_t>(room) ? tags[static_cast<size_t>(from)]
                                                               : LineTag{};
    t.gen = t.display = 0;
    if (dx != 0 && t.moved != 0) {
      if (t.stale != 0) {
        // Stale pixels at both ends are not followed.
        t.moved = 0;
      } else {
        const uint64_t pos = (t.moved + static_cast<uint64_t>(int64_t{dx})) & (kStreamBytes - 1);
        t.moved = (t.moved & ~uint64_t{kStreamBytes - 1}) | pos;
        t.stale = dx;
      }
    }
    tags[n] = t;
  }
  return true;
}

namespace {

// Where scan line n fetches its first word: below the line compare split the
// address counter and the row scan counter restart at 0, so Preset Row Scan
// applies above the split only (and panning restarts too, when pan_split is
// set).
inline LineFetch line_fetch(const DisplaySetup& s, uint32_t n) {
  uint32_t m = n;
  uint32_t base = s.start;
  uint32_t shift = s.shift;
  uint32_t preset = s.preset;
  if (n > s.line_compare) {
    m = n - s.line_compare - 1;
    base = 0;
    preset = 0;
    if (s.pan_split) shift = 0;
  }
  if (s.doubling) m >>= 1;
  const uint32_t count = m + preset;
  const uint32_t row = count / s.row_lines;
  return {(base + row * s.row_advance) & 0xFFFFu, count % s.row_lines, shift};
}

// Addresses follow one another: no word or doubleword rotation, and no row
// scan counter in place of address bits 13 or 14.
inline bool is_linear(const DisplaySetup& s) {
  return s.address_shift == 0 && s.count_shift == 0 && !s.sub13 && !s.sub14;
}

// No block of the `words` words from plane offset `first` on changed after
// epoch `drawn`.
inline bool blocks_unchanged(const MemoryStamps& stamps, uint32_t first, uint32_t words,
                             uint64_t drawn) {
  if (words == 0) return true;
  const uint32_t last = (first + words - 1) >> kStampShift;
  for (uint32_t blk = first >> kStampShift; blk <= last; ++blk) {
    if (stamps.blocks[blk & (kStampBlocks - 1)] > drawn) return false;
  }
  return true;
}

// The most pixels along a line that a scroll slides the lines by (those
// pixels are drawn again on every line).
constexpr int32_t kSlideAlong = 16;

// The `stale` pixels at the end (> 0) or start (< 0) of a linear 256-colour
// line from stream byte `pos` on: a few pixels, one look-up each. Kept out
// of line: the scan-out's per-line loop stays small.
[[gnu::noinline]] void draw_stale(const DisplaySetup& s, const uint32_t* planes, uint32_t pos,
                                  int32_t stale, uint32_t* out) {
  const uint32_t count =
      stale > 0 ? static_cast<uint32_t>(stale) : 0u - static_cast<uint32_t>(stale);
  const uint32_t skip = stale > 0 ? s.width - count : 0u;
  const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(planes);
  for (uint32_t k = skip; k < skip + count; ++k) {
    const uint32_t q = (pos + k) & (kStreamBytes - 1);
    // Byte q of the stream: plane q AND 3 of the word at offset q / 4.
    const uint32_t byte = std::endian::native == std::endian::little
                              ? bytes[q]
                              : (planes[q >> 2] >> (8 * (q & 3u))) & 0xFFu;
    out[k] = s.rgb256[byte];
  }
}

// The moved-line key (Picture::moved) of a line from stream byte `pos`.
uint64_t moved_key(uint32_t pos, const MemoryStamps& stamps) {
  return ((stamps.colors + 1) << 20) | pos;
}

// The repeated-rows key of a line: what it fetches.
inline uint64_t fetch_key(const LineFetch& f, bool scan_matters) {
  return (uint64_t{f.ma} << 32) | (uint64_t{scan_matters ? f.scan : 0} << 8) | f.shift;
}

// The fetches of consecutive scan lines, stepped without a division: the
// row scan counts up to the row's last line and the address moves on a row,
// every other line when doubling; the first line below the line compare
// split starts again from line_fetch.
class FetchWalk {
 public:
  FetchWalk(const DisplaySetup& s, uint32_t n)
      : s_(s),
        n_(n),
        split_(s.line_compare),
        rows_(s.row_lines),
        advance_(s.row_advance),
        doubling_(s.doubling) {
    restart();
  }
  const LineFetch& fetch() const { return f_; }
  void next() {
    if (n_++ == split_) {
      restart();
      return;
    }
    if (doubling_ && (half_ ^= 1u) != 0) return;
    if (++f_.scan == rows_) {
      f_.scan = 0;
      f_.ma = (f_.ma + advance_) & 0xFFFFu;
    }
  }

 private:
  void restart() {
    f_ = line_fetch(s_, n_);
    const uint32_t m = n_ > split_ ? n_ - split_ - 1 : n_;
    half_ = doubling_ ? m & 1u : 0u;
  }

  const DisplaySetup& s_;
  uint32_t n_;
  const uint32_t split_, rows_, advance_;
  const bool doubling_;
  uint32_t half_ = 0;  // doubling: the second line of the pair
  LineFetch f_{};
};

}  // namespace

void Scanout::begin_frame() {
  drawn_ = false;
  last_line_ = UINT32_MAX;
}

void Scanout::draw(const DisplaySetup& s, const uint32_t* planes, uint32_t from, uint32_t to,
                   uint64_t gen, const MemoryStamps& stamps) {
  if (from >= to) return;
  Picture& b = back();
  const Picture& f = pic_[front_];
  // Room for the whole frame at once, not line by line.
  const uint32_t need = std::max(to, s.lines);
  // (A new width leaves none of the lines' tags.)
  const bool new_width = b.width != s.width;
  if (new_width || b.lines < need) b.reshape(s.width, need, drawn_ ? from : 0);
  const bool first = !drawn_;
  // Every line of the batch is tagged with `gen`: the run of lines so
  // tagged in this frame grows when the batch has its generation and meets
  // it, else starts again here.
  if (first || new_width || gen != tagged_gen_ || from > tagged_to_ || to < tagged_from_) {
    tagged_from_ = from;
    tagged_to_ = to;
    tagged_gen_ = gen;
  } else {
    tagged_from_ = std::min(tagged_from_, from);
    tagged_to_ = std::max(tagged_to_, to);
  }
  drawn_ = true;
  last_gen_ = gen;
  ++batch_;
  guess_ = nullptr;
  // What holds for every line of the batch.
  const bool linear = is_linear(s);
  moves_ = s.format == Format::Color256 && linear;
  const bool followed = moves_ && s.width <= kMaxWidth;
  if (first && from == 0 && followed && moved_lines_) follow_scroll(s, stamps);
  const bool scan_matters = s.format == Format::Text || s.sub13 || s.sub14;
  const uint32_t width = std::min(s.width, kMaxWidth);
  const bool from_front = reuse_lines_ && f.width == b.width;
  const bool repeat_rows = repeat_rows_, reuse_lines = reuse_lines_, moved_lines = moved_lines_;
  // Copies of what the loop reads: its own stores (tags, keys) could alias
  // the originals.
  const uint64_t display = stamps.display, epoch = stamps.epoch;
  const uint64_t colors_key = moved_key(0, stamps);
  const uint32_t* front_rgb = f.line(0);
  const uint32_t front_lines = f.lines;
  const LineTag* const front_tags = f.tags.data();
  LineTag* const tags = b.tags.data();
  const uint32_t pitch = b.width;
  const bool moves = moves_;
  // The fetch key of the line above while it can be repeated (drawn, kept
  // in place or repeated itself); kNoRow otherwise.
  constexpr uint64_t kNoRow = UINT64_MAX;
  uint64_t above = repeat_rows_ && from > 0 && last_line_ + 1 == from ? last_key_ : kNoRow;
  // Whether a line drawn with the same display state in epoch `drawn` still
  // shows what it would show now: only linear 256-colour lines are followed
  // block by block (the words the line fetches: ma onward, one per four
  // pixels).
  const auto unchanged = [&](const LineFetch& lf, uint64_t drawn) {
    return blocks_unchanged(stamps, lf.ma, (lf.shift + s.width + 3) / 4, drawn);
  };
  const auto still_shown = [&](const LineTag& t, const LineFetch& lf) {
    return followed && t.display == display && unchanged(lf, t.epoch);
  };
  // Whether a line shows what it would show now although colours changed
  // since it was drawn: nothing else did, and no rgb16 entry it shows.
  const bool hues_known = unused_colors_ && stamps.rgb16_since != nullptr;
  const uint64_t shape = stamps.shape, colors = stamps.colors;
  const uint64_t* const since = stamps.rgb16_since;
  const auto same_hues = [&](const LineTag& t) {
    if (!hues_known || t.gen < shape || t.hues == kAnyHue) return false;
    for (uint32_t h = t.hues; h != 0; h &= h - 1) {
      if (since[__builtin_ctz(h)] > t.colors) return false;
    }
    return true;
  };
  // Whether the line already shows the stretch from `pos` with these
  // colours (a page shown again, or lines slid with a scroll): the pixels a
  // slide brought from the next line are drawn.
  // (`clean`: no block of the line's words has a stamp later than it.)
  const auto in_place = [&](const LineTag& t, const LineFetch& lf, uint32_t pos, uint32_t* out,
                            uint64_t clean) {
    if (t.moved != (colors_key | pos) || !(t.epoch >= clean || unchanged(lf, t.epoch))) {
      return false;
    }
    if (t.stale != 0) draw_stale(s, planes, pos, t.stale, out);
    return true;
  };
  // Where the memory of the line above was found unchanged, an epoch no
  // stamp of the words it fetched is later than (kNoRow otherwise): a
  // repeated row drawn in that epoch or later needs no look at the stamps.
  uint64_t clean = kNoRow;
  FetchWalk walk(s, from);
  uint32_t* out = b.line(from);
  for (uint32_t n = from; n < to; ++n, walk.next(), out += pitch) {
    const LineFetch& lf = walk.fetch();
    const uint64_t key = fetch_key(lf, scan_matters);
    LineTag& t = tags[n];
    if (above == key &&
        (tags[n - 1].gen == gen || still_shown(tags[n - 1], lf) || same_hues(tags[n - 1]))) {
      // A repeated row: the line above fetched the same words, drawn in
      // this batch or unchanged since. The line may hold them already (a
      // page shown again).
      const uint32_t pos = (4 * lf.ma + lf.shift) & (kStreamBytes - 1);
      const uint64_t shows = moves ? colors_key | pos : 0;
      if (moves && moved_lines && in_place(t, lf, pos, out, clean)) {
        clean = std::min(clean, t.epoch);
      } else {
        std::memcpy(out, out - pitch, size_t{width} * sizeof(uint32_t));
        t.hues = tags[n - 1].hues;
      }
      t.moved = shows;
    } else if ((reuse_lines && (t.gen == gen || still_shown(t, lf))) || same_hues(t)) {
      above = kNoRow;
    } else if (moves && moved_lines &&
               in_place(t, lf, (4 * lf.ma + lf.shift) & (kStreamBytes - 1), out, kNoRow)) {
      // A moved line in its place: the line shows this stretch already (a
      // page shown again, or lines slid with a scroll).
      above = repeat_rows ? key : kNoRow;
      clean = t.epoch;
    } else if (from_front && n < front_lines &&
               (front_tags[n].gen == gen || still_shown(front_tags[n], lf) ||
                same_hues(front_tags[n]))) {
      std::memcpy(out, front_rgb + size_t{n} * pitch, size_t{pitch} * sizeof(uint32_t));
      t.moved = front_tags[n].moved;
      t.hues = front_tags[n].hues;
      above = kNoRow;
    } else {
      draw_line(s, planes, n, lf, out, stamps);
      above = repeat_rows && s.format != Format::Black ? key : kNoRow;
      clean = kNoRow;
    }
    t.gen = gen;
    t.display = display;
    t.epoch = epoch;
    t.stale = 0;
    t.colors = colors;
  }
  last_line_ = above != kNoRow ? to - 1 : UINT32_MAX;
  last_key_ = above;
}

const Picture& Scanout::finish(uint32_t lines, uint64_t gen) {
  Picture& b = back();
  if (b.lines != lines || b.width == 0) b.reshape(b.width, lines, lines);
  b.lines = lines;
  // What this frame's draws tagged tells without a look at the tags when
  // it covers every line, or when a line of it has another generation;
  // otherwise lines kept from an earlier frame may carry `gen` too.
  uint64_t uniform = gen;
  if (drawn_ && tagged_gen_ != gen && tagged_from_ < std::min(tagged_to_, lines)) {
    uniform = 0;
  } else if (!(drawn_ && tagged_gen_ == gen && tagged_from_ == 0 && tagged_to_ >= lines)) {
    for (uint32_t n = 0; n < lines; ++n) {
      if (b.tags[n].gen != gen) uniform = 0;
    }
  }
  front_ ^= 1u;
  front_gen_ = uniform;
  drawn_ = false;
  last_line_ = UINT32_MAX;
  return pic_[front_];
}

namespace {

// 256 colours: each character clock fetches one word, four pixels.
template <bool kLinear>
void draw_256(const DisplaySetup& s, const uint32_t* planes, uint32_t ma, uint32_t scan,
              uint32_t shift, uint32_t* out) {
  const uint32_t* rgb = s.rgb256;
  const uint32_t cs = s.count_shift;
  auto fetch = [&](uint32_t i) {
    if constexpr (kLinear) return planes[(ma + i) & 0xFFFFu];
    return planes[s.address(ma + (i >> cs), scan)];
  };
  uint32_t i = 0;
  uint32_t* o = out;
  uint32_t remaining = s.width;
  if (shift != 0) {
    const uint32_t w = fetch(i++);
    for (uint32_t k = shift; k < 4 && remaining > 0; ++k, --remaining) {
      *o++ = rgb[(w >> (8 * k)) & 0xFFu];
    }
  }
  if constexpr (kLinear) {
    // Runs of words up to the 64K wrap.
    uint32_t words = remaining / 4;
    remaining -= 4 * words;
    while (words > 0) {
      const uint32_t at = (ma + i) & 0xFFFFu;
      const uint32_t run = std::min(words, 0x10000u - at);
      const uint32_t* p = planes + at;
      if constexpr (std::endian::native == std::endian::little) {
        // Byte p of a word is plane p, the pixel at 4 x offset + p: the run's
        // pixels are its bytes in memory order.
        lookup_palette(rgb, s.rgb256_bytes, reinterpret_cast<const uint8_t*>(p), size_t{4} * run,
                       o);
        o += 4 * run;
      } else {
        for (uint32_t k = 0; k < run; ++k, o += 4) {
          const uint32_t w = p[k];
          o[0] = rgb[w & 0xFFu];
          o[1] = rgb[(w >> 8) & 0xFFu];
          o[2] = rgb[(w >> 16) & 0xFFu];
          o[3] = rgb[w >> 24];
        }
      }
      i += run;
      words -= run;
    }
  } else {
    for (; remaining >= 4; remaining -= 4) {
      const uint32_t w = fetch(i++);
      o[0] = rgb[w & 0xFFu];
      o[1] = rgb[(w >> 8) & 0xFFu];
      o[2] = rgb[(w >> 16) & 0xFFu];
      o[3] = rgb[w >> 24];
      o += 4;
    }
  }
  if (remaining > 0) {
    const uint32_t w = fetch(i);
    for (uint32_t k = 0; k < remaining; ++k) *o++ = rgb[(w >> (8 * k)) & 0xFFu];
  }
}

// 16 colours: each character clock fetches one word, eight pixels whose bit
// p comes from plane p, leftmost from bit 7.
void draw_16(const DisplaySetup& s, const uint32_t* planes, uint32_t ma, uint32_t scan,
             uint32_t shift, uint32_t* out) {
  uint32_t x = 0;
  for (uint32_t i = 0; x < s.width + shift; ++i) {
    const uint32_t w = planes[s.address(ma + (i >> s.count_shift), scan)];
    for (int b = 7; b >= 0; --b, ++x) {
      if (x < shift || x >= s.width + shift) continue;
      const uint32_t bits = w >> b;
      const uint32_t c =
          (bits & 1u) | ((bits >> 7) & 2u) | ((bits >> 14) & 4u) | ((bits >> 21) & 8u);
      out[x - shift] = s.rgb16[c];
    }
  }
}

// Text glyph rows as dot masks: entry g holds, for dots 0-7 of a cell, all
// ones where bit 7 - d of g is set.
struct GlyphMasks {
  uint32_t dots[256][8];
  constexpr GlyphMasks() : dots() {
    for (uint32_t g = 0; g < 256; ++g) {
      for (uint32_t d = 0; d < 8; ++d) dots[g][d] = ((g >> (7 - d)) & 1u) ? 0xFFFFFFFFu : 0u;
    }
  }
};
constexpr GlyphMasks kGlyphMasks;

// Four dots at a time (the compilers' vector extension: SSE2 on x86-64,
// plain words where the target has no vectors).
typedef uint32_t Dots4 __attribute__((vector_size(16)));

// The text modes' addressing: word mode, one word a character clock, no
// row scan bits in the address (so a line's cells do not depend on its row
// scan).
inline bool is_text_word_mode(const DisplaySetup& s) {
  return s.address_shift == 1 && s.count_shift == 0 && !s.sub13 && !s.sub14;
}

// What a text line needs of each of its cells besides the glyph row: the
// character in plane 0, the attribute in plane 1, the font in plane 2 at 32
// bytes a character. Blinking characters always show; no cursor is drawn.
// Word mode puts counter bit 15 (or 13) into address bit 0.
void prepare_cells(const DisplaySetup& s, const uint32_t* planes, uint32_t ma, uint32_t scan,
                   uint32_t cells, TextRow& row) {
  TextCell* const c = row.cells.data();
  uint32_t bg_hues = 0, fg_hues = 0;
  const uint32_t bg_mask = s.blink ? 0x07u : 0x0Fu;
  const bool line_graphics = s.line_graphics;
  const uint32_t* rgb16 = s.rgb16;
  const bool word_mode = is_text_word_mode(s);
  const uint32_t wrap_bit = s.wrap15 ? 15 : 13;
  for (uint32_t i = 0; i < cells; ++i) {
    uint32_t at_word;
    if (word_mode) {
      const uint32_t counter = (ma + i) & 0xFFFFu;
      at_word = ((counter << 1) | ((counter >> wrap_bit) & 1u)) & 0xFFFFu;
    } else {
      at_word = s.address(ma + (i >> s.count_shift), scan);
    }
    const uint32_t w = planes[at_word];
    const uint32_t code = w & 0xFFu;
    const uint32_t at = (w >> 8) & 0xFFu;
    const uint32_t fg = rgb16[at & 0x0Fu];
    const uint32_t bg = rgb16[(at >> 4) & bg_mask];
    fg_hues |= 1u << (at & 0x0Fu);
    bg_hues |= 1u << ((at >> 4) & bg_mask);
    c[i].glyphs = ((at & 0x08u) ? s.font_a : s.font_b) + code * 32u;
    c[i].bg = bg;
    c[i].diff = fg ^ bg;
    // The 9th dot repeats the 8th for the line-drawing characters.
    c[i].ninth = line_graphics && code >= 0xC0 && code <= 0xDF ? 0xFFFFFFFFu : 0u;
  }
  row.bg_hues = bg_hues;
  row.fg_hues = fg_hues;
}

// The dots of prepared cells on row scan `scan`; nonzero when a dot of
// them shows its foreground.
uint32_t draw_cells(const TextCell* c, uint32_t cells, uint32_t cell_dots, const uint32_t* planes,
                    uint32_t scan, uint32_t* o) {
  const uint32_t row = scan & 31u;
  const bool nine = cell_dots == 9;
  uint32_t ink = 0;
  for (uint32_t i = 0; i < cells; ++i, o += cell_dots) {
    const uint32_t glyph = (planes[(c[i].glyphs + row) & 0xFFFFu] >> 16) & 0xFFu;
    ink |= glyph;
    // Dots 0-7: the background, with foreground where the glyph's mask is set.
    const uint32_t bg = c[i].bg, diff = c[i].diff;
    const Dots4 bg4 = {bg, bg, bg, bg};
    const Dots4 diff4 = {diff, diff, diff, diff};
    Dots4 left, right;
    std::memcpy(&left, kGlyphMasks.dots[glyph], sizeof left);
    std::memcpy(&right, kGlyphMasks.dots[glyph] + 4, sizeof right);
    left = bg4 ^ (diff4 & left);
    right = bg4 ^ (diff4 & right);
    std::memcpy(o, &left, sizeof left);
    std::memcpy(o + 4, &right, sizeof right);
    if (nine) o[8] = bg ^ (diff & c[i].ninth & (0u - (glyph & 1u)));
  }
  return ink;
}

// Text: whole cells are drawn from dot 0 of the first one; the panning
// shift drops the first `shift` dots (a cell of scratch in front of `out`).
// The cells' preparation is kept for the next line of the batch when it
// does not depend on the row scan (word mode) and the line starts at the
// same address: the rest of a character row. Returns the line's hues
// (LineTag::hues).
uint32_t draw_text(const DisplaySetup& s, const uint32_t* planes, uint32_t ma, uint32_t scan,
                   uint32_t shift, uint32_t* out, TextRow& prepared, uint64_t batch) {
  const uint32_t cell = s.cell_dots;
  const uint32_t cells = std::min((s.width + shift + cell - 1) / cell, kMaxCells);
  static thread_local uint32_t scratch[kMaxWidth + 2 * 9];
  const bool direct = shift == 0 && cells * cell == s.width;
  uint32_t* o = direct ? out : scratch;
  if (!is_text_word_mode(s) || prepared.batch != batch || prepared.ma != ma ||
      prepared.count != cells) {
    prepare_cells(s, planes, ma, scan, cells, prepared);
    prepared.batch = is_text_word_mode(s) ? batch : 0;
    prepared.ma = ma;
    prepared.count = cells;
  }
  const uint32_t ink = draw_cells(prepared.cells.data(), cells, cell, planes, scan, o);
  if (!direct) {
    std::memcpy(out, scratch + shift, size_t{s.width} * sizeof(uint32_t));
  }
  return prepared.bg_hues | (ink != 0 ? prepared.fg_hues : 0u);
}

}  // namespace

namespace {

// `count` pixels of a linear 256-colour line from stream byte `pos` on.
inline void draw_stream(const DisplaySetup& s, const uint32_t* planes, uint32_t pos, uint32_t count,
                        uint32_t* out) {
  if constexpr (std::endian::native == std::endian::little) {
    // The stream is the planes' bytes in memory order: at most two runs,
    // before and after its wrap.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(planes);
    while (count > 0) {
      pos &= kStreamBytes - 1;
      const uint32_t run = std::min(count, kStreamBytes - pos);
      lookup_palette(s.rgb256, s.rgb256_bytes, bytes + pos, run, out);
      pos += run;
      out += run;
      count -= run;
    }
  } else {
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t q = (pos + k) & (kStreamBytes - 1);
      out[k] = s.rgb256[(planes[q >> 2] >> (8 * (q & 3u))) & 0xFFu];
    }
  }
}

}  // namespace

void Scanout::follow_scroll(const DisplaySetup& s, const MemoryStamps& stamps) {
  Picture& b = back();
  const uint64_t colors = moved_key(0, stamps);
  const uint64_t had = b.tags[0].moved;
  if ((had >> 20) != (colors >> 20)) return;
  const LineFetch top = line_fetch(s, 0);
  const uint32_t pos = (4 * top.ma + top.shift) & (kStreamBytes - 1);
  const uint32_t was = static_cast<uint32_t>(had) & (kStreamBytes - 1);
  // Signed distance on the stream's circle: the nearest whole number of
  // rows, and pixels along.
  const int32_t diff = static_cast<int32_t>(((pos - was + kStreamBytes / 2) & (kStreamBytes - 1))) -
                       static_cast<int32_t>(kStreamBytes / 2);
  const int32_t row_bytes = static_cast<int32_t>(4 * s.row_advance);
  const int32_t rows =
      row_bytes == 0 ? 0 : (diff + (diff < 0 ? -row_bytes : row_bytes) / 2) / row_bytes;
  const int32_t dx = diff - rows * row_bytes;
  // Pixels along are drawn again on every line: a few only.
  if (diff == 0 || dx > kSlideAlong || dx < -kSlideAlong) return;
  const int64_t d = int64_t{rows} * s.row_lines * (s.doubling ? 2 : 1);
  if (d >= b.lines || -d >= b.lines) return;
  // The first line that has a line to slide from must find its stretch there.
  const uint32_t n = d < 0 ? static_cast<uint32_t>(-d) : 0u;
  const LineFetch at = line_fetch(s, n);
  const uint64_t from = b.tags[static_cast<size_t>(n + d)].moved;
  const uint64_t along = (from & ~uint64_t{kStreamBytes - 1}) |
                         ((from + static_cast<uint64_t>(int64_t{dx})) & (kStreamBytes - 1));
  if (along != moved_key((4 * at.ma + at.shift) & (kStreamBytes - 1), stamps)) return;
  b.slide(static_cast<int32_t>(d), dx);
}

bool Scanout::take_moved(const DisplaySetup& s, const uint32_t* planes, const Picture& p,
                         uint32_t m, uint32_t pos, uint32_t* out, const MemoryStamps& stamps) {
  const uint64_t key = p.tags[m].moved;
  if (key == 0 || (key >> 20) != stamps.colors + 1 || p.width != s.width || p.tags[m].stale != 0) {
    return false;
  }
  const uint32_t from = static_cast<uint32_t>(key) & (kStreamBytes - 1);
  const uint32_t width = s.width;
  // Signed distance on the stream's circle; a copy pays where most of the
  // line overlaps (the rest is drawn pixel by pixel).
  const uint32_t ahead = (pos - from) & (kStreamBytes - 1);
  const uint32_t behind = (from - pos) & (kStreamBytes - 1);
  const uint32_t gap = std::min(ahead, behind);
  if (gap > width / 4) return false;
  // The memory p's line showed, unchanged since it was drawn.
  const uint32_t first = from >> 2;
  const uint32_t words = ((from & 3u) + width + 3) / 4;
  const uint32_t last = (first + words - 1) >> kStampShift;
  for (uint32_t blk = first >> kStampShift; blk <= last; ++blk) {
    if (stamps.blocks[blk & (kStampBlocks - 1)] > p.tags[m].epoch) return false;
  }
  const uint32_t* src = p.line(m);
  if (ahead <= behind) {
    if (src != out || ahead != 0) std::memmove(out, src + ahead, size_t{width - ahead} * 4);
    draw_stream(s, planes, pos + width - ahead, ahead, out + width - ahead);
  } else {
    std::memmove(out + behind, src, size_t{width - behind} * 4);
    draw_stream(s, planes, pos, behind, out);
  }
  return true;
}

// draw_moved and draw_line are made in Scanout::draw's loop (most moved-line
// searches end at once: a call costs as much as their tests).
[[gnu::always_inline]] inline bool Scanout::draw_moved(const DisplaySetup& s,
                                                       const uint32_t* planes, uint32_t n,
                                                       uint32_t pos, uint32_t* out,
                                                       const MemoryStamps& stamps) {
  Picture& b = back();
  const Picture& f = pic_[front_];
  // (The back picture's line n showing this stretch in its place, with
  // its memory unchanged, is taken before: Scanout::draw.)
  // As far along as the line the last one was taken from: the same scroll.
  if (guess_ != nullptr) {
    const int64_t m = int64_t{n} + guess_lines_;
    if (m >= 0 && m < guess_->lines &&
        take_moved(s, planes, *guess_, static_cast<uint32_t>(m), pos, out, stamps)) {
      return true;
    }
  }
  const auto taken = [&](const Picture& p, int64_t m) {
    guess_ = &p;
    guess_lines_ = m - n;
    return true;
  };
  // Only lines drawn with these colours can serve.
  const uint64_t colors = stamps.colors + 1;
  if (n < f.lines && (f.tags[n].moved >> 20) == colors) {
    // A vertical (or diagonal) scroll: the front line the nearest whole
    // number of rows away, which showed this stretch or one a few pixels
    // along, if there is one.
    const uint32_t from = static_cast<uint32_t>(f.tags[n].moved) & (kStreamBytes - 1);
    const int32_t diff =
        static_cast<int32_t>(((pos - from + kStreamBytes / 2) & (kStreamBytes - 1))) -
        static_cast<int32_t>(kStreamBytes / 2);
    const int32_t row_bytes = static_cast<int32_t>(4 * s.row_advance);
    const int32_t rows =
        row_bytes == 0 ? 0 : (diff + (diff < 0 ? -row_bytes : row_bytes) / 2) / row_bytes;
    if (rows != 0) {
      const int64_t per_row = int64_t{s.row_lines} * (s.doubling ? 2 : 1);
      const int64_t m = int64_t{n} + int64_t{rows} * per_row;
      if (m >= 0 && m < f.lines &&
          take_moved(s, planes, f, static_cast<uint32_t>(m), pos, out, stamps)) {
        return taken(f, m);
      }
    }
    // A horizontal scroll: the same line a few pixels along. (The same
    // stretch with the same display state is the front line that
    // Scanout::draw found changed: its memory is not what it showed.)
    const bool tried = reuse_lines_ && f.width == back().width && s.width <= kMaxWidth &&
                       f.tags[n].display == stamps.display &&
                       f.tags[n].moved == moved_key(pos, stamps);
    if (!tried && take_moved(s, planes, f, n, pos, out, stamps)) return taken(f, n);
  }
  // The back picture's line a few pixels along (at this very place its
  // memory has changed: it would have been kept in place).
  const uint64_t here = b.tags[n].moved;
  return (here >> 20) == colors && here != moved_key(pos, stamps) &&
         take_moved(s, planes, b, n, pos, out, stamps) && taken(b, n);
}

[[gnu::always_inline]] inline void Scanout::draw_line(const DisplaySetup& s, const uint32_t* planes,
                                                      uint32_t n, const LineFetch& f, uint32_t* out,
                                                      const MemoryStamps& stamps) {
  Picture& b = back();
  if (s.format == Format::Black) {
    std::fill(out, out + std::min(s.width, kMaxWidth), 0u);
    b.tags[n].moved = 0;
    b.tags[n].hues = 0;
    return;
  }
  uint32_t hues = kAnyHue;
  const uint32_t ma = f.ma, scan = f.scan, shift = f.shift;
  const uint32_t pos = (4 * ma + shift) & (kStreamBytes - 1);
  if (moves_ && moved_lines_ && draw_moved(s, planes, n, pos, out, stamps)) {
    // Taken from a line that showed the same stretch of memory.
  } else {
    switch (s.format) {
      case Format::Color256:
        if (moves_) {
          draw_256<true>(s, planes, ma, scan, shift, out);
        } else {
          draw_256<false>(s, planes, ma, scan, shift, out);
        }
        break;
      case Format::Color16: draw_16(s, planes, ma, scan, shift, out); break;
      default: hues = draw_text(s, planes, ma, scan, shift, out, text_row_, batch_); break;
    }
  }
  b.tags[n].moved = moves_ ? moved_key(pos, stamps) : 0;
  b.tags[n].hues = hues;
}

}  // namespace pc::vga
