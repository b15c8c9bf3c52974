// Bridges to controls.js. The bodies only call into the page: emscripten
// joins each body onto one line.
#include "host/web/page_controls.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, js_take_request, (), {
  return Module.wxlPage.takeRequest();
});
// HEAPU8.slice copies the bytes from data up to, but not including, data + size, so the caller may
// reuse or free its buffer once this returns.
EM_JS(void, js_download, (const char* name, size_t name_size, const char* mime, size_t mime_size,
                          const uint8_t* data, size_t size), {
  Module.wxlPage.download(UTF8ToString(name, name_size), UTF8ToString(mime, mime_size),
                          HEAPU8.slice(data, data + size));
});
EM_JS(void, js_recording, (int on, const char* text, size_t size), {
  Module.wxlPage.recording(on !== 0, UTF8ToString(text, size));
});
EM_JS(void, js_has_menu, (int has_menu), {
  Module.wxlPage.hasMenu(has_menu !== 0);
});
EM_JS(void, js_live, (const char* text, size_t size), {
  Module.wxlPage.live(UTF8ToString(text, size));
});
EM_JS(void, js_key_typed, (int ascii), {
  Module.wxlPage.keyTyped(ascii);
});
EM_JS(void, js_item_returned, (int key), {
  Module.wxlPage.itemReturned(key);
});
// clang-format on

namespace web {

PageRequest page_take_request() {
  const int r = js_take_request();
  // Only 1 to 3 are cast; 0, a negative number or 4 becomes None, so a request added to
  // PageRequest needs this upper bound raised too.
  return r >= 1 && r <= 3 ? static_cast<PageRequest>(r) : PageRequest::None;
}
void page_download(std::string_view name, std::string_view mime, const uint8_t* data, size_t size) {
  js_download(name.data(), name.size(), mime.data(), mime.size(), data, size);
}
void page_recording(bool on, std::string_view message) {
  js_recording(on ? 1 : 0, message.data(), message.size());
}
void page_has_menu(bool has_menu) {
  js_has_menu(has_menu ? 1 : 0);
}
void page_live(std::string_view message) {
  js_live(message.data(), message.size());
}
void page_key_typed(int ascii) {
  // PageHost::note_typed passes the low byte of the waiting key, so a key without a character,
  // such as F1, arrives as 0.
  js_key_typed(ascii);
}
void page_item_returned(int key) {
  // The page gets a character code: PageHost::item_returned widens its char, so item '3' arrives
  // as 51.
  js_item_returned(key);
}

}  // namespace web
