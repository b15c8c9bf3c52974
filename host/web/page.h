// The page as the C++ side sees it: the calls into the page's JavaScript
// (page.js). Each is a thin bridge; the page keeps the canvas, the keyboard
// queue, the timers and the text on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/monitor_layout.h"
#include "pc/machine/frame.h"

namespace web {

// The page runs `program` ("demo" or "selfdemo"); shown to tests as
// body[data-program].
void page_started(std::string_view program);
// Shows `width` x `height` RGBA pixels stretched over `layout`'s picture
// (device pixels) by nearest pixels, in its box; only rows [from, to)
// changed since the last call.
void page_present(const uint8_t* rgba, int width, int height, int from, int to,
                  const host::MonitorLayout& layout);
// The pixels at `rgba` are about to go: the page draws now what it has not
// drawn yet of them (it draws at the next display refresh) and forgets them.
void page_release(const uint8_t* rgba);
// The room the page has for the monitor box, in device pixels.
void page_room(int& width, int& height);
// Takes `frame` into `picture` for the page's room and presents it.
class Picture;
void page_show(Picture& picture, const pc::Frame& frame, host::Scaling scaling);
// The hash of the frame just presented (as wxl's --frame-hashes writes it),
// for tests that compare the page's picture with a headless run.
void page_shown_hash(std::string_view hex);
// Sleeps `ms` milliseconds of wall time, letting the page run; 0 yields once.
// Not throttled in a background tab.
void page_sleep(double ms);
// Sleeps until a key arrives or the user restarts the program.
void page_wait_input();
// The next key the user typed: character code in bits 0-7, scan code in bits
// 8-15, or a printable character with kPageCharacter set (its scan code is
// the US layout's); -1 when none is queued.
inline constexpr int kPageCharacter = 0x10000;
int page_take_key();
// Whether the user asked to start the program again.
bool page_restart_requested();
// Milliseconds of wall time (monotonic).
double page_now();
// The program's standard output.
void page_output(std::string_view text);
// Line of status text under the picture.
void page_status(std::string_view text);
// The program ended; `message` says how. The page shows the ended state.
void page_program_ended(std::string_view message);
// The page cannot run the program (bad options); `message` says why.
void page_failed(std::string_view message);
// A scripted run is over: its report (one line per frame hash, when asked).
void page_script_done(std::string_view message, std::string_view hashes);

}  // namespace web
