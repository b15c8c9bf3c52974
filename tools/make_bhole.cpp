// Picture maker: the black hole "bhole.pcx", 320x200. A dark disc at
// (160, 100) inside two spiral vortices whose colours cycle: the inner, hot
// one in palette entries 1-15 and the outer, cool one in 16-50, so that
// rotating each range (in opposite directions) makes them swirl. Around them
// a dim starry nebula in entries 62-127, which stays still. Entries 51-61 are
// left black: the page-flip demonstration sends them unchanged. The colours
// that animation draws with (star 231 and 226, ball 160, outline 255, text
// 176 with shadow 186) are bright against the dark background.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/pcx_writer.h"
#include "tools/picture_math.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr double kCentreX = 160.0;
constexpr double kCentreY = 100.0;
// A 320x200 pixel is 1.2 times taller than wide on a 4:3 monitor.
constexpr double kPixelHeight = 1.2;

constexpr int kHotFirst = 1, kHotCount = 15;     // inner vortex, cycles
constexpr int kCoolFirst = 16, kCoolCount = 35;  // outer vortex, cycles
constexpr int kNebulaFirst = 62, kNebulaCount = 48;
constexpr int kStarFirst = 110, kStarCount = 18;
constexpr int kPhotonRing = 128;

constexpr double kHorizon = 19.0;    // radius of the dark disc
constexpr double kHotOuter = 62.0;   // the hot vortex fades out here
constexpr double kCoolInner = 48.0;  // the cool vortex begins here
constexpr double kCoolOuter = 150.0;

uint8_t nebula_or_star(int x, int y) {
  // Stars: sparse lattice points, a few brighter ones with a small cross.
  const double s = tools::hash01(x, y, 7);
  if (s > 0.9965) {
    const double brightness = tools::hash01(x, y, 8);
    return static_cast<uint8_t>(kStarFirst + static_cast<int>(brightness * (kStarCount - 1)));
  }
  for (int k = 0; k < 4; ++k) {
    const int dx = (k == 0) - (k == 1);
    const int dy = (k == 2) - (k == 3);
    if (tools::hash01(x + dx, y + dy, 7) > 0.99985) return kStarFirst + kStarCount / 2;
  }
  const double u = x / 48.0;
  const double v = y * kPixelHeight / 48.0;
  double level = tools::fractal_noise(u, v, 3);
  level = tools::smoothstep(0.30, 0.85, level) * 0.85 + 0.05 * tools::hash01(x, y, 11);
  return static_cast<uint8_t>(kNebulaFirst + tools::dithered_step(level, kNebulaCount, x, y));
}

uint8_t pixel_at(int x, int y) {
  const double dx = x + 0.5 - kCentreX;
  const double dy = (y + 0.5 - kCentreY) * kPixelHeight;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r < kHorizon) return 0;
  // The photon ring: a thin, still glow at the edge of the dark disc.
  if (r < kHorizon + 1.6) return kPhotonRing;

  const double turns = tools::angle_turns(dx, dy);
  const double wobble = 0.35 * (tools::fractal_noise(x / 22.0, y / 22.0, 5) - 0.5);
  const double threshold = tools::dither4(x, y);

  // The hot vortex: three arms winding tighter towards the centre.
  const double hot_fade = 1.0 - tools::smoothstep(kHotOuter - 22.0, kHotOuter, r);
  if (hot_fade > threshold) {
    const double phase = 3.0 * turns + 1.1 * std::sqrt(r) + wobble;
    return static_cast<uint8_t>(kHotFirst + static_cast<int>(tools::fraction(phase) * kHotCount));
  }
  // The cool vortex: four looser arms, fading into the nebula.
  const double cool_fade = tools::smoothstep(kCoolInner - 6.0, kCoolInner + 4.0, r) *
                           (1.0 - tools::smoothstep(kCoolOuter - 70.0, kCoolOuter, r));
  if (cool_fade * 0.95 > threshold) {
    const double phase = 4.0 * turns + 0.9 * std::sqrt(r) + 1.5 * wobble;
    return static_cast<uint8_t>(kCoolFirst + static_cast<int>(tools::fraction(phase) * kCoolCount));
  }
  if (r < kCoolInner) return 0;
  return nebula_or_star(x, y);
}

struct Rgb {
  double r, g, b;
};

void put(tools::Picture& picture, int index, Rgb c) {
  picture.set_colour(index, static_cast<int>(c.r + 0.5), static_cast<int>(c.g + 0.5),
                     static_cast<int>(c.b + 0.5));
}

Rgb mix_rgb(Rgb a, Rgb b, double t) {
  return {tools::mix(a.r, b.r, t), tools::mix(a.g, b.g, t), tools::mix(a.b, b.b, t)};
}

// A cyclic ramp: `count` entries from `dark` up through `mid` to `light` and
// back, so that rotating it shows no seam.
void cyclic_ramp(tools::Picture& picture, int first, int count, Rgb dark, Rgb mid, Rgb light) {
  for (int i = 0; i < count; ++i) {
    const double t = 1.0 - tools::wave(static_cast<double>(i) / count);  // 0, up to 1, back
    const Rgb c = t < 0.6 ? mix_rgb(dark, mid, t / 0.6) : mix_rgb(mid, light, (t - 0.6) / 0.4);
    put(picture, first + i, c);
  }
}

void make_palette(tools::Picture& picture) {
  cyclic_ramp(picture, kHotFirst, kHotCount, {22, 2, 0}, {63, 30, 2}, {63, 62, 44});
  cyclic_ramp(picture, kCoolFirst, kCoolCount, {8, 0, 18}, {24, 10, 56}, {30, 58, 63});
  for (int i = 0; i < kNebulaCount; ++i) {
    const double t = static_cast<double>(i) / (kNebulaCount - 1);
    const Rgb c = t < 0.5 ? mix_rgb({0, 0, 2}, {6, 2, 16}, t / 0.5)
                          : mix_rgb({6, 2, 16}, {20, 6, 26}, (t - 0.5) / 0.5);
    put(picture, kNebulaFirst + i, c);
  }
  for (int i = 0; i < kStarCount; ++i) {
    const double t = static_cast<double>(i) / (kStarCount - 1);
    put(picture, kStarFirst + i, mix_rgb({24, 26, 36}, {63, 63, 63}, t));
  }
  // The rest, which the picture does not use: a soft grey-blue ramp.
  for (int i = 128; i < 256; ++i) {
    const double t = static_cast<double>(i - 128) / 127;
    put(picture, i, mix_rgb({4, 6, 10}, {48, 52, 60}, t));
  }
  put(picture, kPhotonRing, {63, 60, 48});
  put(picture, 160, {63, 18, 30});  // ball
  put(picture, 226, {20, 50, 63});  // star, second triangle
  put(picture, 231, {63, 52, 12});  // star, first triangle
  put(picture, 176, {63, 63, 46});  // text
  put(picture, 186, {10, 0, 18});   // text shadow
  put(picture, 255, {63, 63, 63});  // ball outline
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bhole OUTPUT.pcx\n");
    return 2;
  }
  tools::Picture picture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) picture.at(x, y) = pixel_at(x, y);
  }
  make_palette(picture);
  std::string error;
  if (!tools::write_pcx(argv[1], picture, &error)) {
    std::fprintf(stderr, "make_bhole: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
