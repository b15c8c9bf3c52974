// GIF timing and the recorder: delays of 2 or more that follow the mode's
// clock, and recordings that decode back to the frames.
#include <gtest/gtest.h>

#include <cmath>

#include "decode.h"
#include "host/gif_clock.h"
#include "host/gif_thread.h"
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

// A picture of `colours` distinct colours from `first` on.
host::Picture many(uint16_t w, uint16_t h, uint32_t first, uint32_t colours) {
  host::Picture p = solid(w, h, 0);
  for (size_t i = 0; i < p.rgb.size(); ++i) {
    p.rgb[i] = (first + uint32_t(i * 2654435761u % colours) * 0x010101u) & 0xFFFFFF;
  }
  return p;
}

TEST(GifRecorder, EveryModeSitsInTheSameScreenAtWholeMultiplesCentred) {
  const struct {
    int w, h;
  } modes[] = {{720, 400}, {320, 200}, {320, 240}, {360, 240}, {360, 480},
               {320, 480}, {320, 175}, {296, 200}, {320, 25},  {360, 200}};
  for (const auto& m : modes) {
    const host::GifRecorder::Place p = host::GifRecorder::place_of(m.w, m.h);
    SCOPED_TRACE(::testing::Message() << m.w << "x" << m.h);
    EXPECT_LE(m.w * p.fx, host::kGifWidth);
    EXPECT_GT(m.w * (p.fx + 1), host::kGifWidth) << "the largest multiple";
    EXPECT_LE(m.h * p.fy, host::kGifHeight);
    EXPECT_GT(m.h * (p.fy + 1), host::kGifHeight);
    EXPECT_EQ(p.x, (host::kGifWidth - m.w * p.fx) / 2);
    EXPECT_EQ(p.y, (host::kGifHeight - m.h * p.fy) / 2);
  }
  EXPECT_EQ(host::kGifWidth * 3, host::kGifHeight * 4);
}

// Each frame decodes to the framed picture; unchanged pixels are
// transparent within the smallest rectangle that holds the change.
TEST(GifRecorder, DecodesBackToTheFramedPicturesWithTheirDelays) {
  const std::string dir = host_test::make_temp_dir();
  const std::string path = dir + "/r.gif";
  host::GifRecorder rec;
  ASSERT_TRUE(rec.open(path));
  const pc::Picos cs = pc::kPicosPerSecond / 100;
  host::Picture a = solid(320, 200, 0x102030);
  a.rgb[5] = 0xFFFFFF;
  host::Picture b = a;
  b.rgb[6] = 0x102030;                          // (6, 0) unchanged in colour: not a change
  b.rgb[5] = 0x405060;                          // (5, 0)
  b.rgb[3 * 320 + 9] = 0xFFFFFF;                // (9, 3)
  host::Picture c = solid(720, 400, 0x00FF00);  // another mode: a new screen
  rec.add(a, 0, 0);
  rec.add(a, 3 * cs, 0);  // equal: merged into a longer first frame
  rec.add(b, 5 * cs, 0);
  rec.add(b, 6 * cs, 0);  // too soon and equal
  rec.add(c, 10 * cs, 0);
  rec.add(a, 13 * cs, 0);  // and back
  ASSERT_TRUE(rec.finish(17 * cs)) << rec.error();
  EXPECT_EQ(host_test::list_dir(dir), std::vector<std::string>{"r.gif"}) << "no temporary left";

  const host_test::DecodedGif d = host_test::decode_gif(path);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 720);
  EXPECT_EQ(d.height, 540);
  ASSERT_EQ(d.frames.size(), 4u);
  const host::Picture want[] = {host::GifRecorder::framed(a), host::GifRecorder::framed(b),
                                host::GifRecorder::framed(c), host::GifRecorder::framed(a)};
  const int delays[] = {5, 5, 3, 4};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(d.frames[i].canvas.rgb == want[i].rgb) << "frame " << i;
    EXPECT_EQ(d.frames[i].delay, delays[i]) << "frame " << i;
  }
  // 320x200 sits at (40, 70), each pixel 2x2: b's change is pixels 5-9 of
  // rows 0-3.
  const auto& f = d.frames[1];
  EXPECT_EQ(f.left, 40 + 5 * 2);
  EXPECT_EQ(f.top, 70);
  EXPECT_EQ(f.width, 5 * 2);
  EXPECT_EQ(f.height, 4 * 2);
  EXPECT_TRUE(f.transparent);
  EXPECT_EQ(d.frames[2].width, 720) << "a new mode: the whole screen";
  EXPECT_FALSE(d.frames[0].local_table);
  EXPECT_FALSE(d.frames[1].local_table) << "b's colours are all in the global table";
}

// The global table fills with the colours frames bring; a frame whose new
// colours no longer fit carries its own; a frame of 256 changed colours has
// no index left for transparency and is written whole; a frame of a few
// colours takes a small table of its own where that is shorter.
TEST(GifRecorder, ColoursPastTheGlobalTableGoToAFramesOwnTable) {
  const std::string path = host_test::make_temp_dir() + "/c.gif";
  host::GifRecorder rec;
  ASSERT_TRUE(rec.open(path));
  const pc::Picos cs = pc::kPicosPerSecond / 100;
  host::Picture two = solid(320, 200, 0xFF0000);
  two.rgb[700] = 0x00FF00;
  const host::Picture pictures[] = {many(320, 200, 0x000000, 200), many(320, 200, 0x000000, 150),
                                    many(320, 200, 0x008000, 200), many(320, 200, 0x000080, 256),
                                    two};
  for (size_t i = 0; i < 5; ++i) rec.add(pictures[i], pc::Picos(i) * 4 * cs, 0);
  ASSERT_TRUE(rec.finish(20 * cs)) << rec.error();
  const host_test::DecodedGif d = host_test::decode_gif(path);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.frames.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(d.frames[i].canvas.rgb == host::GifRecorder::framed(pictures[i]).rgb) << i;
  }
  EXPECT_FALSE(d.frames[0].local_table);
  EXPECT_FALSE(d.frames[1].local_table) << "its colours are in the global table";
  EXPECT_TRUE(d.frames[2].local_table) << "200 + 200 colours do not fit";
  EXPECT_TRUE(d.frames[3].local_table);
  EXPECT_FALSE(d.frames[3].transparent) << "no index left for transparency";
  EXPECT_TRUE(d.frames[4].local_table) << "two colours: a table of four, codes of two bits";
}

// The recorder's shortcuts make the same file as the plain way: the
// colours and indices of a frame in one pass against two, and a frame said
// to repeat the one before taken without its picture against every frame
// with its picture. Sequences that reach each case of the pass: new
// screens with and without borders, changed rectangles whose unchanged
// pixels go clear or continue a run, 255, 256 and more changed colours,
// a still longer than a GIF delay holds, pictures of a frame's own table.
TEST(GifRecorder, ShortcutsMakeTheSameFileAsThePlainWay) {
  struct Shown {
    host::Picture picture;
    pc::Picos hold;  // how long it is shown
  };
  const pc::Picos tick = pc::kPicosPerSecond / 70;
  const pc::Picos hold = 3 * tick;  // long enough for the GIF's clock to keep each
  // A 320x200 picture of few colours with a rectangle of `c` stripes.
  const auto striped = [](uint32_t base, int x0, int y0, int x1, int y1, uint32_t c) {
    host::Picture p = solid(320, 200, base);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x)
        p.rgb[size_t(y) * 320 + size_t(x)] = 0x100000 + uint32_t(x / 3 % c) * 0x0102;
    }
    return p;
  };
  host::Picture runs = striped(0x203040, 10, 10, 200, 120, 5);
  // Unchanged pixels inside the rectangle, some continuing a run of their
  // colour from a changed one, some not.
  host::Picture runs_again = runs;
  for (int x = 20; x < 180; x += 7) runs_again.rgb[size_t(50) * 320 + size_t(x)] = 0x100000;
  for (int x = 20; x < 180; x += 9) runs_again.rgb[size_t(90) * 320 + size_t(x)] = 0xABCDEF;
  // An odd width (rows not in whole steps of four pixels) with changes at
  // both ends of rows, a run that goes on from changed pixels into
  // unchanged ones to the row's end, and a run of five before another
  // colour.
  host::Picture odd = solid(13, 6, 0x111111);
  for (size_t x = 8; x < 13; ++x) odd.rgb[4 * 13 + x] = 0x00FF00;
  host::Picture odd_changed = odd;
  odd_changed.rgb[1 * 13 + 12] = 0xFF0000;
  odd_changed.rgb[2 * 13 + 0] = 0xFF0000;
  for (size_t x = 5; x < 13; ++x) odd_changed.rgb[3 * 13 + x] = 0xFF0000;
  for (size_t x = 4; x < 8; ++x) odd_changed.rgb[4 * 13 + x] = 0x00FF00;
  for (size_t x = 0; x < 5; ++x) odd_changed.rgb[5 * 13 + x] = 0x0000FF;
  odd_changed.rgb[5 * 13 + 5] = 0xFFFFFF;
  struct Case {
    const char* name;
    std::vector<Shown> shown;
    size_t images;  // in the file
  };
  const Case cases[] = {
      {"an odd width, changes at the rows' ends",
       {{odd, hold}, {odd_changed, hold}, {odd, hold}},
       3},
      {"new screens and rectangles",
       {{solid(320, 200, 0x102030), hold},
        {runs, hold},
        {runs_again, hold},
        {runs, hold},
        {striped(0x203040, 0, 0, 320, 200, 40), hold},
        {solid(720, 400, 0xAA0000), hold},
        {many(720, 400, 0x000100, 16), hold},
        {solid(640, 480, 0), hold}},
       8},
      {"255, 256 and 300 colours changed",
       {{solid(320, 200, 0x010203), hold},
        {many(320, 200, 0x000005, 255), hold},
        {many(320, 200, 0x000007, 256), hold},
        {many(320, 200, 0x000009, 300), hold},
        {many(320, 200, 0x00000B, 254), hold}},
       5},
      {"a still past the longest delay",
       {{runs, hold}, {runs_again, 700 * pc::kPicosPerSecond}, {runs, hold}},
       4},
  };
  const std::string dir = host_test::make_temp_dir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string files[2];
    for (int one_pass = 0; one_pass < 2; ++one_pass) {
      host::GifRecorder rec;
      rec.set_one_pass(one_pass == 1);
      const std::string path = dir + "/" + std::to_string(one_pass) + ".gif";
      ASSERT_TRUE(rec.open(path));
      pc::Picos t = 0;
      for (const Shown& s : c.shown) {
        rec.add(s.picture, t, s.hold);
        t += s.hold;
      }
      ASSERT_TRUE(rec.finish(t)) << rec.error();
      files[one_pass] = host_test::read_file(path);
    }
    EXPECT_GT(files[0].size(), 100u);
    EXPECT_TRUE(files[0] == files[1]) << "one pass against two";
    const host_test::DecodedGif d = host_test::decode_gif(dir + "/1.gif");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.frames.size(), c.images) << "each picture kept; a long still split in two";
  }

  // Machine frames that say they repeat the one before, against the same
  // frames that do not say so; frame 7 says it repeats but the recorder
  // was not given frame 6, which changed the picture.
  std::vector<host::Picture> pictures;
  for (uint32_t k = 0; k < 24; ++k) {
    pictures.push_back(k % 4 == 0 || k == 6 ? many(320, 200, k * 0x010101u, 5 + k)
                                            : pictures.back());
  }
  std::string files[2];
  for (int said = 0; said < 2; ++said) {
    host::GifRecorder rec;
    const std::string path = dir + "/said" + std::to_string(said) + ".gif";
    ASSERT_TRUE(rec.open(path));
    for (size_t k = 0; k < pictures.size(); ++k) {
      if (k == 6) continue;
      pc::Frame f;
      f.width = 320;
      f.lines = 200;
      f.rgb = pictures[k].rgb.data();
      f.number = k;
      f.period = tick;
      f.time = pc::Picos(k) * tick;
      f.repeats = said == 1 && k > 0 && pictures[k] == pictures[k - 1];
      if (k == 7) f.repeats = said == 1;
      rec.add(f);
    }
    ASSERT_TRUE(rec.finish(pc::Picos(pictures.size()) * tick)) << rec.error();
    files[said] = host_test::read_file(path);
  }
  EXPECT_TRUE(files[0] == files[1]) << "frames said to repeat";
  const host_test::DecodedGif d = host_test::decode_gif(dir + "/said1.gif");
  ASSERT_TRUE(d.ok);
  ASSERT_FALSE(d.frames.empty());
  EXPECT_TRUE(d.frames.back().canvas.rgb == host::GifRecorder::framed(pictures.back()).rgb);
}

// Frames scanned and encoded on the recorder's own threads give the same
// file as on the frames' thread: kept and merged alike, in order, to the
// last delay, with one worker or several. Sequences longer than the queue
// (its buffers reused), with pictures equal to the one before with and
// without saying so, modes of other sizes (a new screen) and back, an odd
// width, a frame left out, a still longer than a GIF delay holds.
TEST(GifThread, WritesTheSameBytesAsTheRecorderOnOneThread) {
  struct Shown {
    host::Picture picture;
    pc::Picos hold;
    bool says_repeat = false;  // the frame says it repeats the one before
    bool given = true;         // the recorder is given the frame
  };
  const pc::Picos period = pc::kPicosPerSecond / 70;
  std::vector<Shown> busy;
  for (uint32_t k = 0; k < 40; ++k) {
    host::Picture p =
        k % 3 == 2 ? busy.back().picture : many(320, 200, k * 0x030201u, 3 + k * 7 % 250);
    if (k % 5 == 0) p.rgb[k * 311] = 0xFFFFFF;
    busy.push_back({p, period});
  }
  host::Picture odd = solid(13, 6, 0x111111);
  host::Picture odd_changed = odd;
  for (size_t x = 4; x < 13; ++x) odd_changed.rgb[3 * 13 + x] = 0xFF0000;
  host::Picture text = many(720, 400, 0x000100, 16);
  host::Picture text_changed = text;
  for (size_t x = 100; x < 300; ++x) text_changed.rgb[200 * 720 + x] = 0xFFFF00;
  const host::Picture low = many(320, 200, 0x010203, 40);
  std::vector<Shown> mixed;
  for (int round = 0; round < 3; ++round) {
    mixed.push_back({low, 2 * period});
    mixed.push_back({low, 2 * period, true});
    mixed.push_back({low, 2 * period});  // equal, not said
    mixed.push_back({text, 2 * period});
    mixed.push_back({text_changed, 2 * period});
    mixed.push_back({text_changed, 2 * period, true, false});  // left out
    mixed.push_back({text, 2 * period, true});  // says so, but the one left out changed
    mixed.push_back({odd, 2 * period});
    mixed.push_back({odd_changed, 2 * period});
    mixed.push_back({odd, 700 * pc::kPicosPerSecond});  // a still of 700 s
    mixed.push_back({solid(360, 480, 0x0000AA), 2 * period});
  }
  struct Case {
    const char* name;
    const std::vector<Shown>* shown;
  };
  const Case cases[] = {{"busy pictures, every third again", &busy},
                        {"sizes, repeats, a still", &mixed}};
  const std::string dir = host_test::make_temp_dir();
  for (const Case& c : cases) {
    for (const unsigned workers : {1u, 3u}) {
      SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
      host::GifRecorder one;
      host::GifThread two(workers);
      ASSERT_TRUE(one.open(dir + "/one.gif"));
      ASSERT_TRUE(two.open(dir + "/two.gif"));
      pc::Picos t = 0;
      for (size_t k = 0; k < c.shown->size(); ++k) {
        const Shown& s = (*c.shown)[k];
        pc::Frame f;
        f.width = s.picture.width;
        f.lines = s.picture.height;
        f.rgb = s.picture.rgb.data();
        f.number = k;
        f.period = s.hold;
        f.time = t;
        f.repeats = s.says_repeat;
        t += s.hold;
        if (!s.given) continue;
        one.add(f);
        two.add(f);
      }
      ASSERT_TRUE(one.finish(t)) << one.error();
      ASSERT_TRUE(two.finish(t)) << two.error();
      EXPECT_EQ(two.frames_written(), one.frames_written());
      const std::string a = host_test::read_file(dir + "/one.gif");
      EXPECT_GT(a.size(), 1000u);
      EXPECT_TRUE(a == host_test::read_file(dir + "/two.gif"));
    }
  }
  // A thread's recording dropped midway, pictures still queued, leaves no
  // file.
  host::GifThread two;
  ASSERT_TRUE(two.open(dir + "/dropped.gif"));
  for (size_t k = 0; k < busy.size(); ++k) {
    pc::Frame f;
    f.width = 320;
    f.lines = 200;
    f.rgb = busy[k].picture.rgb.data();
    f.number = k;
    f.period = period;
    f.time = pc::Picos(k) * period;
    two.add(f);
  }
  two.discard();
  EXPECT_FALSE(host_test::file_exists(dir + "/dropped.gif"));
  EXPECT_EQ(host_test::list_dir(dir), (std::vector<std::string>{"one.gif", "two.gif"}));
}

TEST(GifRecorder, RecordingWithoutFramesFailsAndLeavesNoFile) {
  const std::string path = host_test::make_temp_dir() + "/none.gif";
  host::GifRecorder rec;
  ASSERT_TRUE(rec.open(path));
  EXPECT_FALSE(rec.finish(0));
  EXPECT_FALSE(host_test::file_exists(path));
}

}  // namespace
