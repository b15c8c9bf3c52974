// Picture maker: the face sprite "zubface.pcx". 64x64, colour 0 transparent,
// the picture in palette indices 1-15, and six 16-entry banks (0-95) that
// recolour the same face; the rest is a 3-3-2 colour cube, so that entry 255
// stays white for the frame drawn around the sprites.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/pcx_writer.h"
#include "tools/picture_math.h"

namespace {

constexpr int kSize = 64;

// Indices of the face's ramp (the low four bits of every pixel).
enum Shade : uint8_t {
  kClear = 0,
  kOutline = 1,
  kPupil = 2,
  kMouth = 3,
  kHairDark = 4,
  kHairLight = 5,
  kSkinFirst = 6,  // 6-13: skin from shadow to light
  kSkinLast = 13,
  kWhite = 14,  // eyes and teeth
  kShine = 15,  // highlights
};

struct Rgb {
  double r, g, b;  // 0-63
};

Rgb mix_rgb(Rgb a, Rgb b, double t) {
  return {tools::mix(a.r, b.r, t), tools::mix(a.g, b.g, t), tools::mix(a.b, b.b, t)};
}

struct Bank {
  Rgb skin;
  Rgb hair;
};

// Six faces: peach with brown hair, green with violet, sky blue with silver,
// lavender with pink, sunny yellow with orange, rose with deep indigo.
constexpr Bank kBanks[6] = {
    {{62, 46, 34}, {30, 16, 6}},  {{30, 56, 24}, {40, 14, 50}}, {{28, 44, 62}, {56, 58, 62}},
    {{48, 38, 60}, {62, 26, 44}}, {{63, 54, 14}, {60, 28, 4}},  {{62, 34, 36}, {20, 14, 34}},
};

double ellipse(double u, double v, double cx, double cy, double rx, double ry) {
  const double du = (u - cx) / rx;
  const double dv = (v - cy) / ry;
  return std::sqrt(du * du + dv * dv);  // below 1 inside
}

// The face's shade at the centre of pixel (x, y).
uint8_t shade_at(int x, int y) {
  const double u = x + 0.5 - kSize / 2.0;
  const double v = y + 0.5 - kSize / 2.0;

  const double head = ellipse(u, v, 0, 3, 24, 26);
  const double ear_left = ellipse(u, v, -24, 6, 5.5, 7);
  const double ear_right = ellipse(u, v, 24, 6, 5.5, 7);
  const bool in_head = head < 1.0;
  const bool in_ear = ear_left < 1.0 || ear_right < 1.0;
  // A quiff of hair rising above the head.
  const double tuft = ellipse(u, v, 4, -22, 9, 7);
  const bool in_tuft = tuft < 1.0 && v < -18;

  if (!in_head && !in_ear && !in_tuft) {
    const bool near = head < 1.0 + 1.4 / 25 || ear_left < 1.0 + 1.4 / 6 ||
                      ear_right < 1.0 + 1.4 / 6 || (tuft < 1.0 + 1.4 / 8 && v < -17);
    return near ? kOutline : kClear;
  }

  // Hair: the top of the head with a wavy fringe, and the quiff.
  const double fringe = -12 + 3.0 * tools::wave(u / 9.0 + 0.25);
  if (in_tuft || (in_head && v < fringe)) {
    const double light = tools::clamp01(0.5 - (u + v + 20) / 40.0);
    return tools::dithered_step(light, 2, x, y) == 0 ? kHairDark : kHairLight;
  }
  if (in_head && v < fringe + 1.2) return kOutline;

  // Eyes: whites, outline, pupils looking a little to the side, a glint.
  for (const double ex : {-9.0, 9.0}) {
    const double eye = ellipse(u, v, ex, -1, 6, 7);
    if (eye < 1.0) {
      const double pupil = ellipse(u, v, ex + 1.5, 0.5, 3, 3.5);
      if (ellipse(u, v, ex + 0.5, -1.0, 1.1, 1.1) < 1.0) return kShine;
      if (pupil < 1.0) return kPupil;
      return kWhite;
    }
    if (eye < 1.0 + 1.2 / 6) return kOutline;
    // Eyebrows: short arcs above the eyes.
    const double brow = ellipse(u, v, ex, -3, 7, 8);
    if (brow > 1.0 && brow < 1.22 && v < -7.5 && std::fabs(u - ex) < 5.5) return kHairDark;
  }

  // Mouth: a wide smile with a row of teeth.
  const double smile = ellipse(u, v, 0, 10, 12, 10);
  if (v > 12 && smile < 1.0) return v < 14.5 ? kWhite : kMouth;
  if (v > 11 && smile < 1.0 + 1.2 / 10) return kOutline;

  // Skin lit from the upper left, as a sphere; ears a little darker.
  double nx, ny;
  if (in_head) {
    nx = u / 24;
    ny = (v - 3) / 26;
  } else {
    nx = (u < 0 ? u + 24 : u - 24) / 5.5 * 0.6;
    ny = (v - 6) / 7 * 0.6;
  }
  const double nz = std::sqrt(tools::clamp01(1.0 - nx * nx - ny * ny));
  double light = -0.45 * nx - 0.55 * ny + 0.70 * nz;
  // The nose: a small round bump with its own light and shadow.
  const double nose = ellipse(u, v, 0, 6, 3, 3);
  if (nose < 1.0) light += 0.25 * (-(u + (v - 6)) / 4.0);
  if (!in_head) light -= 0.15;
  const double level = tools::clamp01((light + 0.15) / 1.0);
  return static_cast<uint8_t>(kSkinFirst +
                              tools::dithered_step(level, kSkinLast - kSkinFirst + 1, x, y));
}

void set_bank(tools::Picture& picture, int bank, const Bank& colours) {
  const auto put = [&](int shade, Rgb c) {
    picture.set_colour(16 * bank + shade, static_cast<int>(c.r + 0.5), static_cast<int>(c.g + 0.5),
                       static_cast<int>(c.b + 0.5));
  };
  const Rgb black{0, 0, 0};
  const Rgb white{63, 63, 63};
  const Rgb shadow = mix_rgb(mix_rgb(colours.skin, Rgb{10, 4, 24}, 0.45), black, 0.35);
  const Rgb light = mix_rgb(colours.skin, white, 0.45);
  put(kClear, black);
  put(kOutline, mix_rgb(colours.skin, black, 0.85));
  put(kPupil, mix_rgb(colours.hair, black, 0.8));
  put(kMouth, mix_rgb(Rgb{40, 6, 10}, colours.skin, 0.2));
  put(kHairDark, mix_rgb(colours.hair, black, 0.4));
  put(kHairLight, mix_rgb(colours.hair, white, 0.2));
  for (int s = kSkinFirst; s <= kSkinLast; ++s) {
    const double t = static_cast<double>(s - kSkinFirst) / (kSkinLast - kSkinFirst);
    put(s, t < 0.6 ? mix_rgb(shadow, colours.skin, t / 0.6)
                   : mix_rgb(colours.skin, light, (t - 0.6) / 0.4));
  }
  put(kWhite, Rgb{60, 62, 63});
  put(kShine, white);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_zubface OUTPUT.pcx\n");
    return 2;
  }
  tools::Picture picture(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) picture.at(x, y) = shade_at(x, y);
  }
  for (int bank = 0; bank < 6; ++bank) set_bank(picture, bank, kBanks[bank]);
  // Entries 96-255: red in bits 5-7, green in bits 2-4, blue in bits 0-1.
  for (int i = 96; i < 256; ++i) {
    picture.set_colour(i, ((i >> 5) & 7) * 9, ((i >> 2) & 7) * 9, (i & 3) * 21);
  }
  std::string error;
  if (!tools::write_pcx(argv[1], picture, &error)) {
    std::fprintf(stderr, "make_zubface: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
