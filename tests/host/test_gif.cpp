// GIF timing and the recorder: delays of 2 or more that follow the mode's
// clock, and recordings that decode back to the frames.
#include <gtest/gtest.h>

#include <cmath>

#include "decode.h"
#include "host/gif_clock.h"
#include "host/gif_writer.h"
#include "run_wxl.h"

namespace {

// Offers `count` frames at `hz` and returns the delays of the frames kept;
// `last_kept` is the time of the last one in 1/100 s.
std::vector<uint32_t> delays_at(double hz, int count, double* last_kept = nullptr) {
  host::GifClock clock;
  std::vector<uint32_t> delays;
  const auto period = static_cast<pc::Picos>(std::llround(1e12 / hz));
  for (int k = 0; k < count; ++k) {
    const auto t = static_cast<pc::Picos>(std::llround(k * 1e12 / hz));
    uint32_t delay = 0;
    if (clock.offer(t, period, delay)) {
      if (k > 0) delays.push_back(delay);
      if (last_kept != nullptr) *last_kept = k * 100.0 / hz;
    }
  }
  return delays;
}

TEST(GifClock, DelaysAreTwoOrMoreAndKeepTheModesClock) {
  for (const double hz : {70.086, 60.0, 59.94, 50.0, 35.0, 24.0}) {
    const int count = static_cast<int>(hz * 10);  // ten seconds
    double span = 0;
    const std::vector<uint32_t> delays = delays_at(hz, count, &span);
    uint64_t total = 0;
    for (uint32_t d : delays) {
      EXPECT_GE(d, 2u) << hz;
      total += d;
    }
    // The delays add up to the time of the last frame kept, rounded.
    EXPECT_LE(std::fabs(static_cast<double>(total) - span), 0.5) << hz;
    EXPECT_LE(delays.size(), 500u) << "at most 50 frames a second";
  }
}

TEST(GifClock, SeventyHertzTakesEverySecondFrameWithDelaysOfThreeAndTwo) {
  const std::vector<uint32_t> delays = delays_at(70.086, 701);
  EXPECT_EQ(delays.size(), 350u);
  int threes = 0, twos = 0;
  for (uint32_t d : delays) {
    EXPECT_TRUE(d == 2 || d == 3) << d;
    (d == 3 ? threes : twos)++;
  }
  EXPECT_GT(threes, twos);
  EXPECT_GT(twos, 0);
}

host::Picture solid(uint16_t w, uint16_t h, uint32_t colour) {
  host::Picture p;
  p.width = w;
  p.height = h;
  p.rgb.assign(size_t{w} * h, colour);
  p.pixel_aspect = 5.0 / 6.0;
  return p;
}

TEST(GifRecorder, DecodesBackToTheFramesWithTheirDelays) {
  const std::string dir = host_test::make_temp_dir();
  const std::string path = dir + "/r.gif";
  host::GifRecorder rec;
  ASSERT_TRUE(rec.open(path));
  const pc::Picos cs = pc::kPicosPerSecond / 100;
  host::Picture a = solid(8, 4, 0x102030);
  a.rgb[5] = 0xFFFFFF;
  host::Picture b = a;
  b.rgb[6] = 0x102030;
  b.rgb[30] = 0xFFFFFF;
  host::Picture c = solid(8, 4, 0x00FF00);  // colours outside the first palette
  rec.add(a, 0, 0);
  rec.add(a, 3 * cs, 0);  // equal: merged into a longer first frame
  rec.add(b, 5 * cs, 0);
  rec.add(b, 6 * cs, 0);  // too soon and equal
  rec.add(c, 10 * cs, 0);
  ASSERT_TRUE(rec.finish(14 * cs)) << rec.error();
  EXPECT_EQ(host_test::list_dir(dir), std::vector<std::string>{"r.gif"}) << "no temporary left";

  const host_test::DecodedGif d = host_test::decode_gif(path);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 8);
  EXPECT_EQ(d.height, 4);
  ASSERT_EQ(d.frames.size(), 3u);
  EXPECT_EQ(d.frames[0].canvas.rgb, a.rgb);
  EXPECT_EQ(d.frames[1].canvas.rgb, b.rgb);
  EXPECT_EQ(d.frames[2].canvas.rgb, c.rgb);
  EXPECT_EQ(d.frames[0].delay, 5);
  EXPECT_EQ(d.frames[1].delay, 5);
  EXPECT_EQ(d.frames[2].delay, 4);
  EXPECT_FALSE(d.frames[0].local_table);
  EXPECT_FALSE(d.frames[1].local_table) << "b's colours are all in the global table";
  EXPECT_TRUE(d.frames[2].local_table) << "c's palette changed";
}

TEST(GifRecorder, LargerFrameGrowsTheScreenAndSmallerOnesArePadded) {
  const std::string path = host_test::make_temp_dir() + "/grow.gif";
  host::GifRecorder rec;
  ASSERT_TRUE(rec.open(path));
  const pc::Picos cs = pc::kPicosPerSecond / 100;
  rec.add(solid(4, 2, 0xAAAAAA), 0, 0);
  rec.add(solid(6, 5, 0x0000AA), 4 * cs, 0);
  rec.add(solid(4, 2, 0xAAAAAA), 8 * cs, 0);
  ASSERT_TRUE(rec.finish(12 * cs));
  const host_test::DecodedGif d = host_test::decode_gif(path);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 6);
  EXPECT_EQ(d.height, 5);
  ASSERT_EQ(d.frames.size(), 3u);
  const host::Picture& last = d.frames[2].canvas;
  EXPECT_EQ(last.rgb[0], 0xAAAAAAu);
  EXPECT_EQ(last.rgb[5], 0u) << "outside the small frame: black, not the old frame";
  EXPECT_EQ(last.rgb[6 * 4 + 5], 0u);
}

TEST(GifRecorder, RecordingWithoutFramesFailsAndLeavesNoFile) {
  const std::string path = host_test::make_temp_dir() + "/none.gif";
  host::GifRecorder rec;
  ASSERT_TRUE(rec.open(path));
  EXPECT_FALSE(rec.finish(0));
  EXPECT_FALSE(host_test::file_exists(path));
}

}  // namespace
