// The page's controls as the C++ side sees them (controls.js): the
// requests of its buttons, the files it downloads, and what it is told
// about the run (live or not, which demonstration runs) for its status
// line and its copy-link button. Bridges only, as page.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace web {

// What a button asked for; page_take_request() gives them in order.
enum class PageRequest : int { None = 0, Screenshot = 1, StartRecording = 2, StopRecording = 3 };
PageRequest page_take_request();

// Offers `size` bytes as a file download named `name` of type `mime`.
void page_download(std::string_view name, std::string_view mime, const uint8_t* data, size_t size);
// A recording started (true) or stopped (false); `message` says what
// became of it (empty when nothing to say).
void page_recording(bool on, std::string_view message);

// Whether the program has a menu (wxl::Program::set_after_item_hook): then
// the page can link to one of its items (?demo=KEY).
void page_has_menu(bool has_menu);
// The run is live from now on; `message` says how it got there.
void page_live(std::string_view message);
// The machine's keyboard got `ascii` from a key script (the page knows the
// keys typed on it), so the page can tell which menu item runs.
void page_key_typed(int ascii);
// A menu item returned: the program is at its menu again.
void page_item_returned(int key);

}  // namespace web
