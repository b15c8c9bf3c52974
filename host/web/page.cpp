// Bridges to the page's JavaScript. The bodies only call into page.js:
// emscripten joins each body onto one line.
#include "host/web/page.h"

#include <emscripten.h>

#include "host/web/picture.h"

// clang-format off
EM_JS(void, js_started, (const char* text, size_t size), {
  Module.wxlPage.started(UTF8ToString(text, size));
});
// `rgba` crosses as a plain number, an address in the module's memory. No pixels are copied here,
// so the buffer must stay in place until the page has drawn it or js_release() has been called for
// it.
EM_JS(void, js_present, (const uint8_t* rgba, int width, int height, int from, int to,
                         int box_w, int box_h, int x, int y, int w, int h), {
  Module.wxlPage.present(rgba, width, height, from, to,
                         { boxWidth: box_w, boxHeight: box_h, x: x, y: y, width: w, height: h });
});
EM_JS(void, js_release, (const uint8_t* rgba), {
  Module.wxlPage.release(rgba);
});
EM_JS(int, js_room_width, (), {
  return Module.wxlPage.roomWidth();
});
EM_JS(int, js_room_height, (), {
  return Module.wxlPage.roomHeight();
});
EM_JS(void, js_shown_hash, (const char* hex, size_t size), {
  Module.wxlPage.shownHash(UTF8ToString(hex, size));
});
// The C++ stack is suspended until the promise settles, and page events run meanwhile, so a caller
// has to read the clock and the page's state again afterwards.
EM_ASYNC_JS(void, js_sleep, (double ms), {
  await Module.wxlPage.sleep(ms);
});
EM_ASYNC_JS(void, js_wait_input, (), {
  await Module.wxlPage.waitInput();
});
EM_JS(int, js_take_key, (), {
  return Module.wxlPage.takeKey();
});
EM_JS(int, js_restart_requested, (), {
  return Module.wxlPage.restartRequested() ? 1 : 0;
});
EM_JS(void, js_output, (const char* text, size_t size), {
  Module.wxlPage.output(UTF8ToString(text, size));
});
EM_JS(void, js_status, (const char* text, size_t size), {
  Module.wxlPage.status(UTF8ToString(text, size));
});
EM_JS(void, js_program_ended, (const char* text, size_t size), {
  Module.wxlPage.programEnded(UTF8ToString(text, size));
});
EM_JS(void, js_failed, (const char* text, size_t size), {
  Module.wxlPage.failed(UTF8ToString(text, size));
});
EM_JS(void, js_script_done, (const char* text, size_t size, const char* hashes, size_t hsize), {
  Module.wxlPage.scriptDone(UTF8ToString(text, size), UTF8ToString(hashes, hsize));
});
// clang-format on

namespace web {

void page_started(std::string_view program) {
  // A string_view need not end in a zero byte, so its length travels with the pointer and bounds
  // UTF8ToString.
  js_started(program.data(), program.size());
}
void page_present(const uint8_t* rgba, int width, int height, int from, int to,
                  const host::MonitorLayout& layout) {
  // The picture's place relative to the box, which the page centres.
  const host::Rect& p = layout.picture;
  // The page gets the picture's offset inside the box, not its place in the layout: with box.x at
  // 40 and picture.x at 64, x is 24.
  js_present(rgba, width, height, from, to, layout.box.w, layout.box.h, p.x - layout.box.x,
             p.y - layout.box.y, p.w, p.h);
}
void page_release(const uint8_t* rgba) {
  js_release(rgba);
}
void page_room(int& width, int& height) {
  width = js_room_width();
  height = js_room_height();
}
void page_show(Picture& picture, const pc::Frame& frame, host::Scaling scaling) {
  int w = 0, h = 0;
  // The room is asked for again at every call, so a resized page gets its new layout with the next
  // frame, or when LiveHost::hold presents the same one again.
  page_room(w, h);
  picture.take(frame, w, h, scaling);
  // Size, changed rows and layout are read after take(), as they describe the frame just taken.
  page_present(picture.rgba(), picture.width(), picture.height(), picture.changed_from(),
               picture.changed_to(), picture.layout());
}
void page_shown_hash(std::string_view hex) {
  js_shown_hash(hex.data(), hex.size());
}
void page_sleep(double ms) {
  js_sleep(ms);
}
void page_wait_input() {
  // The return gives no reason for waking: the callers go on to pump_input(), which looks for a
  // restart first and then drains the keys.
  js_wait_input();
}
int page_take_key() {
  // LiveHost::pump_input tests kPageCharacter before it splits the value: 0x1C0D gives character
  // 0x0D and scan code 0x1C, while 0x10041 goes through host::key_for_char as 'A'.
  return js_take_key();
}
bool page_restart_requested() {
  return js_restart_requested() != 0;
}
double page_now() {
  return emscripten_get_now();
}
void page_output(std::string_view text) {
  js_output(text.data(), text.size());
}
void page_status(std::string_view text) {
  js_status(text.data(), text.size());
}
void page_program_ended(std::string_view message) {
  js_program_ended(message.data(), message.size());
}
void page_failed(std::string_view message) {
  js_failed(message.data(), message.size());
}
void page_script_done(std::string_view message, std::string_view hashes) {
  js_script_done(message.data(), message.size(), hashes.data(), hashes.size());
}

}  // namespace web
