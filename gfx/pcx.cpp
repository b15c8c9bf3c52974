// PCX loader: a 256-colour picture file drawn, stored, or both, and its
// palette sent to the DAC or handed back. Sizes are checked before anything
// is allocated or written; reads past the end of the file give 255.
#include <cstdio>
#include <memory>

#include "gfx/dac_block.h"
#include "gfx/gfx.h"
#include "gfx/internal.h"
#include "gfx/pcx_pixels.h"

using namespace gfx_internal;

namespace {

constexpr uint16_t kDraw = 1, kStore = 2, kSetDac = 4, kCopyPalette = 8;
constexpr int kHeaderBytes = 128;
constexpr int kPaletteBytes = 768;
constexpr uint8_t kPastEnd = 255;        // what every read past the end gives
constexpr uint32_t kMaxBuffer = 0xFFFF;  // one block addressed by a 16-bit offset

struct PcxHeader {
  bool run_length;         // encoding byte not 0
  int32_t width, height;   // xmax - xmin + 1, ymax - ymin + 1 (16-bit, sign-extended)
  int32_t bytes_per_line;  // positions per data row
};

int16_t le16(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// Any 128 bytes are a header; sizes of 0 or below leave nothing to decode,
// allocate or draw.
PcxHeader parse_header(const uint8_t* raw) {
  PcxHeader h;
  h.run_length = raw[2] != 0;
  h.width = s16(le16(raw + 8) - le16(raw + 4) + 1);
  h.height = s16(le16(raw + 10) - le16(raw + 6) + 1);
  h.bytes_per_line = le16(raw + 66);
  return h;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Single bytes from the buffered stream; 255 once it has ended.
class ByteReader {
 public:
  explicit ByteReader(std::FILE* f) : f_(f) {}
  uint8_t next() {
    const int c = ended_ ? EOF : std::getc(f_);
    if (c == EOF) {
      ended_ = true;
      return kPastEnd;
    }
    return static_cast<uint8_t>(c);
  }
  bool ended() const { return ended_; }

 private:
  std::FILE* f_;
  bool ended_ = false;
};

// Positions 0 .. total - 1 (a final run is emitted whole); none when the
// product is 0 or below.
void decode_pixels(ByteReader& in, const PcxHeader& h, PcxPixels& out) {
  const int32_t total = h.height * h.bytes_per_line;
  int32_t i = 0;
  while (i < total) {
    if (in.ended()) {
      // Every further read gives 255: single pixels of 255, or runs of 63.
      int32_t rest = total - i;
      if (h.run_length) rest = (rest + 62) / 63 * 63;
      out.emit(kPastEnd, rest);
      return;
    }
    uint8_t colour = in.next();
    int32_t count = 1;
    if (h.run_length && colour >= 0xC0) {
      count = colour & 0x3F;
      colour = in.next();
    }
    out.emit(colour, count);
    i += count;
  }
}

}  // namespace

int16_t load_pcx(const char* name, int16_t x, int16_t y, int16_t* width_out, int16_t* height_out,
                 FarPtr* buffer, FarPtr palette, uint16_t flags) {
  if (name == nullptr) return kPcxCannotOpen;
  File file(pc::open_file(name, "rb"));
  if (!file) return kPcxCannotOpen;

  // A file shorter than its header: the missing bytes read 255, as every
  // read past the end does.
  uint8_t raw[kHeaderBytes];
  const size_t got = std::fread(raw, 1, sizeof raw, file.get());
  for (size_t i = got; i < sizeof raw; ++i) raw[i] = kPastEnd;
  const PcxHeader h = parse_header(raw);

  // The image buffer: the caller's, or a new block of width x height bytes
  // (signed; a product of 0 or below allocates nothing). A picture beyond one
  // block, a failed allocation or no place for the pointer: nothing stored.
  const int32_t pixels = h.width * h.height;
  const bool storable = pixels > 0 && static_cast<uint32_t>(pixels) <= kMaxBuffer;
  FarPtr store;
  if ((flags & kStore) && buffer != nullptr && storable) {
    if (buffer->is_null()) *buffer = pc::heap_alloc(static_cast<uint32_t>(pixels));
    store = *buffer;
  }
  if (store.is_null()) flags = static_cast<uint16_t>(flags & ~kStore);
  if (width_out != nullptr) *width_out = static_cast<int16_t>(h.width);
  if (height_out != nullptr) *height_out = static_cast<int16_t>(h.height);

  ByteReader in(file.get());
  PcxPixels out(h.width, h.bytes_per_line, x, y, (flags & kDraw) != 0, store,
                (flags & kStore) ? static_cast<uint32_t>(pixels) : 0);
  decode_pixels(in, h, out);

  static_cast<void>(in.next());  // palette marker, not tested
  uint8_t pal[kPaletteBytes];
  size_t have = in.ended() ? 0 : std::fread(pal, 1, sizeof pal, file.get());
  for (; have < sizeof pal; ++have) pal[have] = kPastEnd;
  file.reset();

  for (uint8_t& v : pal) v = static_cast<uint8_t>(v >> 2);
  if ((flags & kCopyPalette) && !palette.is_null()) {
    for (int i = 0; i < kPaletteBytes; ++i) pc::poke8(palette + i, pal[i]);
  }
  if (flags & kSetDac) write_palette_bytes(pal);
  return 0;
}
