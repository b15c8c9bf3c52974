// Oriented blits and their clipping front end, checked on the planes rebuilt
// from the bus traffic.
#include <gtest/gtest.h>

#include <functional>

#include "gfx/gfx.h"
#include "pc/machine/machine.h"
#include "pc/pc.h"
#include "trace_screen.h"

using namespace wxl_test;

namespace {

using BlitTest = TraceScreenTest;

// Source pixel shown at footprint (u, v) for code c of a w x h image.
std::pair<int, int> source_of(int code, int u, int v, int w, int h) {
  switch (code) {
    case 0: return {u, v};
    case 1: return {w - 1 - u, v};
    case 2: return {u, h - 1 - v};
    case 3: return {w - 1 - u, h - 1 - v};
    case 4: return {w - 1 - v, u};
    case 5: return {w - 1 - v, h - 1 - u};
    case 6: return {v, u};
    default: return {v, h - 1 - u};
  }
}

// A 5 x 3 image with every pixel different and none 0, stride 7 (two bytes
// of each row lie outside the rectangle and must never be read onto the
// screen).
constexpr int kW = 5, kH = 3, kStride = 7;
std::vector<uint8_t> asymmetric_image() {
  std::vector<uint8_t> img(kStride * kH, 0xAA);
  for (int r = 0; r < kH; ++r) {
    for (int c = 0; c < kW; ++c) img[r * kStride + c] = static_cast<uint8_t>(1 + r * kW + c);
  }
  return img;
}

class OrientationTest : public BlitTest, public ::testing::WithParamInterface<int> {};

TEST_P(OrientationTest, EveryFootprintPixelShowsItsSourcePixel) {
  const int code = GetParam();
  const pc::FarPtr img = make_buffer(asymmetric_image());
  // x = 7 starts in plane 3, so the first column carries into the next byte.
  const int x0 = 7, y0 = 10;
  for (const bool sprite : {false, true}) {
    const TraceScreen s = run([&] {
      (sprite ? put_sprite : put_image)(img.seg, img.off, kStride, kW, kH, draw_page[y0], x0, 80,
                                        static_cast<uint16_t>(code));
    });
    const int fw = code < 4 ? kW : kH, fh = code < 4 ? kH : kW;
    for (int v = -1; v <= fh; ++v) {
      for (int u = -1; u <= fw; ++u) {
        const uint8_t got = s.at(x0 + u, y0 + v);
        if (u < 0 || v < 0 || u >= fw || v >= fh) {
          EXPECT_EQ(got, kUnwritten) << "outside at " << u << "," << v;
          continue;
        }
        const auto [c, r] = source_of(code, u, v, kW, kH);
        EXPECT_EQ(got, 1 + r * kW + c) << "code " << code << " at " << u << "," << v;
      }
    }
    // One plane select per screen column, plus the one before the first.
    EXPECT_EQ(s.map_mask_writes, fw + 1);
    EXPECT_EQ(s.memory_writes, kW * kH);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, OrientationTest, ::testing::Range(0, 8));

TEST_F(BlitTest, QuarterTurnsAndDiagonalsOfASmallImage) {
  // a b c / d e f drawn with codes 4 to 7, read row by row.
  const pc::FarPtr img = make_buffer({'a', 'b', 'c', 'd', 'e', 'f'});
  const std::pair<uint16_t, const char*> cases[] = {{uint16_t{4}, "cfbead"},
                                                    {uint16_t{7}, "daebfc"},
                                                    {uint16_t{5}, "fcebda"},
                                                    {uint16_t{6}, "adbecf"}};
  for (const auto& entry : cases) {
    // Copies: lambdas cannot capture structured bindings in clang 14.
    const auto code = entry.first;
    const auto want = entry.second;
    const TraceScreen s = run([&] { put_image(img.seg, img.off, 3, 3, 2, 0, 0, 80, code); });
    std::string got;
    for (int v = 0; v < 3; ++v) {
      for (int u = 0; u < 2; ++u) got += static_cast<char>(s.at(u, v));
    }
    EXPECT_EQ(got, want) << "code " << code;
  }
}

TEST_F(BlitTest, SpriteKeepsTheScreenUnderZerosImageWritesThem) {
  const pc::FarPtr img = make_buffer({0, 9, 9, 0});
  for (uint16_t code = 0; code < 8; ++code) {
    const TraceScreen image = run([&] { put_image(img.seg, img.off, 2, 2, 2, 0, 4, 80, code); });
    const TraceScreen sprite = run([&] { put_sprite(img.seg, img.off, 2, 2, 2, 0, 4, 80, code); });
    int zeros = 0;
    for (int v = 0; v < 2; ++v) {
      for (int u = 0; u < 2; ++u) {
        const uint8_t want = image.at(4 + u, v);
        if (want == 0) {
          ++zeros;
          EXPECT_EQ(sprite.at(4 + u, v), kUnwritten);
        } else {
          EXPECT_EQ(sprite.at(4 + u, v), want);
        }
      }
    }
    EXPECT_EQ(zeros, 2) << "code " << code;
  }
}

TEST_F(BlitTest, PlaneByteWalksAndCarriesIntoTheNextByte) {
  const pc::FarPtr img = make_buffer({1, 2, 3, 4, 5, 6});
  run([&] { put_image(img.seg, img.off, 6, 6, 1, 160, 2, 80, 0); });
  // Map Mask index, then 11h rotated by x AND 3 = 2: 44h; then one data
  // write per column: 88h, 11h, 22h, 44h, 88h, 11h.
  std::vector<std::pair<uint16_t, uint16_t>> ports;
  std::vector<uint16_t> writes;
  for (const auto& e : trace_.events) {
    if (e.kind == pc::BusEvent::PortOut8) ports.emplace_back(e.port, e.value);
    if (e.kind == pc::BusEvent::MemWrite8) writes.push_back(e.addr.off);
  }
  const std::vector<std::pair<uint16_t, uint16_t>> want_ports = {
      {0x3C4, 2},    {0x3C5, 0x44}, {0x3C5, 0x88}, {0x3C5, 0x11},
      {0x3C5, 0x22}, {0x3C5, 0x44}, {0x3C5, 0x88}, {0x3C5, 0x11}};
  EXPECT_EQ(ports, want_ports);
  EXPECT_EQ(writes, (std::vector<uint16_t>{160, 160, 161, 161, 161, 161}));
}

TEST_F(BlitTest, CodeAboveSevenWritesOnlyTheMapMask) {
  const pc::FarPtr img = make_buffer({1, 2, 3, 4});
  for (const uint16_t code : {uint16_t{8}, uint16_t{255}}) {
    const TraceScreen s = run([&] { put_image(img.seg, img.off, 2, 2, 2, 0, 1, 80, code); });
    EXPECT_EQ(s.memory_writes, 0);
    ASSERT_EQ(trace_.events.size(), 2u);
    EXPECT_EQ(trace_.events[1].value, 0x22);
  }
  // Only the low byte counts: 256 is code 0.
  const TraceScreen s = run([&] { put_image(img.seg, img.off, 2, 2, 2, 0, 0, 80, 256); });
  EXPECT_EQ(s.at(1, 1), 4);
}

TEST_F(BlitTest, CountsBelowOneTouchNothing) {
  const pc::FarPtr img = make_buffer({1, 2, 3, 4});
  const std::pair<int16_t, int16_t> sizes[] = {{0, 2}, {2, 0}, {-1, 2}, {2, -1}, {-32768, 5}};
  for (const auto& entry : sizes) {
    // Copies: lambdas cannot capture structured bindings in clang 14.
    const auto w = entry.first;
    const auto h = entry.second;
    run([&] {
      put_image(img.seg, img.off, 2, w, h, 0, 0, 80, 0);
      put_sprite(img.seg, img.off, 2, w, h, 0, 0, 80, 5);
      get_image(0, 0, 80, w, h, img.seg, img.off, 2);
    });
    EXPECT_TRUE(trace_.events.empty()) << w << "x" << h;
  }
}

TEST_F(BlitTest, GetImageReadsOnePlanePerColumn) {
  const pc::FarPtr buf = make_buffer(std::vector<uint8_t>(8, 0));
  run([&] { get_image(80, 3, 80, 3, 2, buf.seg, buf.off, 4); });
  // Read Map Select 3, then 0 (wrapping on to the next byte), 1, 2.
  std::vector<std::pair<int, uint16_t>> events;
  for (const auto& e : trace_.events) {
    if (e.kind == pc::BusEvent::PortOut8) events.emplace_back(e.port, e.value);
    if (e.kind == pc::BusEvent::MemRead8) events.emplace_back(-1, e.addr.off);
  }
  const std::vector<std::pair<int, uint16_t>> want = {{0x3CE, 4}, {0x3CF, 3}, {-1, 80},  {-1, 160},
                                                      {0x3CF, 0}, {-1, 81},   {-1, 161}, {0x3CF, 1},
                                                      {-1, 81},   {-1, 161},  {0x3CF, 2}};
  EXPECT_EQ(events, want);
}

// Draws the asymmetric image with draw_image under `clip` and expects
// exactly the pixels of the unclipped drawing that lie inside the clip.
struct ClipCase {
  const char* side;
  int16_t x1, y1, x2, y2;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << "clipped " << c.side;
}

class DrawImageClipTest : public BlitTest,
                          public ::testing::WithParamInterface<std::tuple<int, ClipCase>> {};

TEST_P(DrawImageClipTest, ShowsExactlyThePartInsideTheClipRectangle) {
  const auto& [code, clip] = GetParam();
  std::vector<uint8_t> bytes(kW * kH);
  for (int i = 0; i < kW * kH; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  const pc::FarPtr img = make_buffer(bytes);
  const int16_t x = 10, y = 20;
  const uint16_t flags = static_cast<uint16_t>(code | 16);
  const TraceScreen whole = run([&] { draw_image(x, y, img, kW, kH, flags); });
  clip_x1 = clip.x1, clip_y1 = clip.y1, clip_x2 = clip.x2, clip_y2 = clip.y2;
  const TraceScreen cut = run([&] { draw_image(x, y, img, kW, kH, flags); });
  int inside = 0;
  for (int py = 15; py < 30; ++py) {
    for (int px = 5; px < 20; ++px) {
      const bool in = px >= clip.x1 && px <= clip.x2 && py >= clip.y1 && py <= clip.y2;
      const uint8_t want = in ? whole.at(px, py) : kUnwritten;
      EXPECT_EQ(cut.at(px, py), want) << clip.side << " code " << code << " at " << px << "," << py;
      inside += in && want != kUnwritten;
    }
  }
  EXPECT_GT(inside, 0);
}

const ClipCase kClips[] = {{"left", 12, 0, 319, 199},
                           {"right", 0, 0, 12, 199},
                           {"top", 0, 21, 319, 199},
                           {"bottom", 0, 0, 319, 21},
                           {"all", 11, 21, 12, 22}};

INSTANTIATE_TEST_SUITE_P(CodesAndSides, DrawImageClipTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::ValuesIn(kClips)));

TEST_F(BlitTest, DrawImageMirroredOverTheLeftEdgeShowsTheRightColumns) {
  // A 10 x 1 image hanging 3 columns over clip_x1.
  std::vector<uint8_t> bytes(10);
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  const pc::FarPtr img = make_buffer(bytes);
  clip_x1 = 20;
  for (const auto& entry : {std::pair{1, 7}, std::pair{0, 4}}) {
    // Copies: lambdas cannot capture structured bindings in clang 14.
    const auto code = entry.first;
    const auto first = entry.second;
    const TraceScreen s = run([&] { draw_image(17, 0, img, 10, 1, static_cast<uint16_t>(code)); });
    // Code 1: columns W-4 .. 0 from clip_x1; code 0: columns 3 .. W-1.
    for (int u = 0; u < 7; ++u) {
      EXPECT_EQ(s.at(20 + u, 0), code == 1 ? first - u : first + u) << code;
    }
    EXPECT_EQ(s.at(19, 0), kUnwritten);
    EXPECT_EQ(s.at(27, 0), kUnwritten);
  }
}

TEST_F(BlitTest, DrawImageOutsideTheClipRectangleWritesNoPort) {
  const pc::FarPtr img = make_buffer({1, 2, 3, 4, 5, 6});
  const std::pair<int16_t, int16_t> places[] = {{-3, 50},  {320, 50},   {50, -3},
                                                {50, 200}, {32767, 50}, {50, 32767}};
  for (const auto& entry : places) {
    // Copies: lambdas cannot capture structured bindings in clang 14.
    const auto x = entry.first;
    const auto y = entry.second;
    run([&] {
      for (uint16_t code = 0; code < 8; ++code) draw_image(x, y, img, 3, 2, code);
    });
    EXPECT_TRUE(trace_.events.empty()) << x << "," << y;
  }
}

TEST_F(BlitTest, DrawImageTransparencyFollowsTheOpaqueFlag) {
  const pc::FarPtr img = make_buffer({0, 7});
  const TraceScreen sprite = run([&] { draw_image(0, 0, img, 2, 1, 0); });
  const TraceScreen image = run([&] { draw_image(0, 0, img, 2, 1, 16); });
  EXPECT_EQ(sprite.at(0, 0), kUnwritten);
  EXPECT_EQ(image.at(0, 0), 0);
  EXPECT_EQ(sprite.at(1, 0), 7);
}

TEST_F(BlitTest, DrawImageWithUnknownFlagBitsStaysInsideItsTable) {
  const pc::FarPtr img = make_buffer({1, 2, 3, 4});
  // Codes 8 to 15 (bit 3) draw nothing; 256 (low byte 0) draws as code 0.
  clip_x1 = 1;
  const TraceScreen s8 = run([&] { draw_image(0, 0, img, 2, 2, 8 | 3); });
  EXPECT_EQ(s8.memory_writes, 0);
  const TraceScreen s256 = run([&] { draw_image(0, 0, img, 2, 2, 256); });
  EXPECT_EQ(s256.at(1, 0), 2);
  EXPECT_EQ(s256.at(1, 1), 4);
}

}  // namespace
