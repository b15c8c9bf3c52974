// Menu entries J and K: the sprite "zubface.pcx" at random places, in random
// orientations and in six colour banks recoloured through the latches
// (load_pcx, set_latch_mask, draw_image, zoom_image); then, for K, turned and
// grown about the centre over two full turns with page flipping
// (video_copy in write mode 1, show_page, rotate_sprite). A key ends each
// random phase; K waits for a key at the end.
#include "demo/demo.h"
#include "pc/pc.h"

namespace demo {

namespace {

struct Sprite {
  FarPtr pixels;  // heap block from the loader, width x height bytes
  int16_t width = 0;
  int16_t height = 0;
};

// Loads the sprite and sets its palette (flags 6: store, set the DAC). On
// failure shows why, waits for a key and returns false.
bool load_sprite(Sprite& sprite) {
  if (load_pcx("zubface.pcx", 0, 0, &sprite.width, &sprite.height, &sprite.pixels, FarPtr{}, 6) <
      0) {
    show_message(0, 0, "zubface.pcx File Not Found !!");
    return false;
  }
  // The loader reports success when it could not allocate the pixels. It
  // has set the file's palette, which a damaged file may leave all one
  // colour: the default palette keeps the message readable.
  if (sprite.pixels.is_null()) {
    default_palette();
    show_message(0, 0, "insufficeint Memory !!");
    return false;
  }
  return true;
}

// A random placement, drawn in the order x, y, bank, orientation code.
struct Placement {
  int16_t x, y, bank, code;
};
Placement random_placement() {
  Placement p{};
  p.x = random_below(320);
  p.y = random_below(200);
  p.bank = random_below(6);
  p.code = random_below(8);
  return p;
}

// The opening of both: the usual frame, the sprite loaded, the title. False
// when the sprite did not load (the failure shown and its key read).
bool open_sprite_demo(Sprite& sprite) {
  open_demo_frame();
  if (!load_sprite(sprite)) return false;
  draw_text(50, 0, "Random Sprite Drawing Demo", 255, 0);
  return true;
}

// Draws the sprite at random placements, each in its colour bank through
// the latches, until a key comes; reads the key.
void scatter_sprite(const Sprite& sprite, void (*draw)(const Sprite&, const Placement&)) {
  do {
    const Placement p = random_placement();
    set_latch_mask(0x0F, static_cast<uint16_t>(p.bank * 16));
    draw(sprite, p);
  } while (!pc::key_waiting());
  pc::key_read();
}

}  // namespace

void demo_sprites() {
  Sprite sprite;
  if (!open_sprite_demo(sprite)) return;
  scatter_sprite(sprite, [](const Sprite& s, const Placement& p) {
    draw_image(p.x, p.y, s.pixels, s.width, s.height, static_cast<uint16_t>(p.code));
  });
  pc::heap_free(sprite.pixels);
  set_latch_mask(0xFF, 0);
}

void demo_sprite_zoom() {
  Sprite sprite;
  if (!open_sprite_demo(sprite)) return;
  // Scaled from 1/32 to 100/32; orientation codes 4 to 7 draw nothing here.
  scatter_sprite(sprite, [](const Sprite& s, const Placement& p) {
    const int16_t zoom = static_cast<int16_t>(random_below(100) + 1);
    zoom_image(p.x, p.y, s.pixels, s.width, s.height, zoom, zoom, static_cast<uint16_t>(p.code));
  });
  set_latch_mask(0xFF, 0);

  set_clip_with_box(80, 50, 240, 150);
  copy_page(0, 2);  // page 2 keeps the background

  // Two full turns, growing from 8/32 to 53/32, on the page not shown.
  int page = 0;
  for (int16_t angle = 0; angle <= 720; angle = static_cast<int16_t>(angle + 4)) {
    show_page(page_table[page][0]);
    page = (page + 1) % 2;
    draw_page = page_table[page];
    copy_page(2, page);
    rotate_sprite(160, 100, sprite.pixels, sprite.width, sprite.height,
                  static_cast<int16_t>(angle / 16 + 8), angle);
    if (pc::key_waiting()) break;
  }
  pc::key_read();
  pc::heap_free(sprite.pixels);
}

}  // namespace demo
