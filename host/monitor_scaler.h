// Scales a picture into its place on the monitor (see monitor_layout.h):
// per axis either nearest pixels or area weighting, separably: each source
// row is first scaled across into a cached row, then each output row is
// one cached row (copied) or a weighted mix of the few it covers. A caller
// that knows which source rows changed takes and draws only those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace host {

class MonitorScaler {
 public:
  // A `src_w` x `src_h` picture drawn into `dst_w` x `dst_h`.
  void configure(int src_w, int src_h, int dst_w, int dst_h, bool smooth_x, bool smooth_y);
  bool configured_for(int src_w, int src_h, int dst_w, int dst_h, bool smooth_x,
                      bool smooth_y) const {
    return src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_ &&
           smooth_x == smooth_x_ && smooth_y == smooth_y_;
  }
  int dst_w() const { return dst_w_; }
  // Bits set in every mixed pixel (the canvas's opaque alpha, 0xFF000000,
  // for pixels in RGBA byte order); copied pixels keep the source's.
  void set_mixed_bits(uint32_t bits) { mixed_bits_ = bits; }
  int dst_h() const { return dst_h_; }

  // Scales source rows [y0, y1) of `src` (src_w pixels a row, 0x00RRGGBB)
  // across, into the cache.
  void take_rows(const uint32_t* src, int y0, int y1);
  // Output rows [first, last) that source rows [y0, y1) reach.
  std::pair<int, int> rows_reached(int y0, int y1) const;
  // Draws output rows [o0, o1) from the cache; `dst` is output row 0,
  // `stride` pixels from one row to the next.
  void draw_rows(int o0, int o1, uint32_t* dst, size_t stride) const;
  // The whole picture.
  void draw(const uint32_t* src, uint32_t* dst, size_t stride) {
    take_rows(src, 0, src_h_);
    draw_rows(0, dst_h_, dst, stride);
  }

 private:
  // Output pixel i mixes `count` source pixels from `first` with weights
  // (out of 256) w0, w1 (two or fewer) or weight[at] ... (more).
  struct Tap {
    uint16_t first = 0;
    uint8_t count = 1;
    uint16_t w0 = 256, w1 = 0;
    uint32_t at = 0;
  };
  // Where no output pixel mixes more than two source pixels (a picture
  // made larger, the usual case), the taps across as runs: `copies`
  // output pixels that copy source pixel `src`, then, if `mixes`, one that
  // mixes it with the next by w0 and w1. A run's copies are stored as
  // whole blocks of four, and its mix at the pixel after them whether or
  // not it is one, both overwritten by the next run: no branch a pixel;
  // a cached row has room for what spills past its end.
  struct Run {
    uint16_t src = 0, copies = 0;
    uint16_t next = 0, mixes = 0;  // the pixel mixed with src; 1 or 0
    uint16_t w0 = 256, w1 = 0;
  };
  struct Axis {
    std::vector<Tap> taps;
    std::vector<uint16_t> weight;
    std::vector<Run> runs;  // empty where a tap mixes more than two
    int blocks = 0;         // blocks of four copies a run stores
    bool any_mix = false;   // some run mixes
    void build(int src, int dst, bool smooth);
  };
  // Runs of rows [y0, y1); kBlocks 0: across_.blocks.
  template <int kBlocks, bool kMix>
  void take_runs(const uint32_t* src, int y0, int y1);
  Axis across_, down_;
  // src_h cached rows, dst_w pixels each, row_stride_ apart.
  std::vector<uint32_t> rows_;
  size_t row_stride_ = 0;
  int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
  bool smooth_x_ = false, smooth_y_ = false;
  uint32_t mixed_bits_ = 0;
};

}  // namespace host
