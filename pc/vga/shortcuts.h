// The machine's shortcuts: caches and bulk paths that give what the plain
// way gives (the same pictures, values, memory and times), only faster. Each
// can be switched off; the tests run programs both ways and compare. What
// each relies on is written at the top of pc/vga/vga.h.
#pragma once

namespace pc {

struct Shortcuts {
  // A scan line whose display state and memory have not changed since a
  // picture showed it is copied from there; a frame that changed nothing
  // keeps the picture it has.
  bool unchanged_lines = true;
  // A scan line that fetches what the line above fetched is copied from it.
  bool repeated_rows = true;
  // A 256-colour line that shows a stretch of memory a line of a picture
  // showed before (a scroll, a page shown again) is copied from there as far
  // as the two overlap.
  bool moved_lines = true;
  // A text or black line is kept when only colours it does not show changed
  // since it was drawn (a palette fade that leaves its colours as they are).
  bool unused_colors = true;
  // Steady reads of Input Status 1 that see the same value move time on to
  // the read before the status next changes.
  bool idle_polls = true;
  // A read of Input Status 1 takes the status remembered from an earlier read
  // while the beam has not reached that status's next change.
  bool status_cache = true;
  // A port wait (read until a masked value matches) moves time on to the read
  // before the masked value next changes.
  bool status_waits = true;
  // Word stores and latch copies of string instructions go to memory in runs.
  bool string_runs = true;
  // A blit's column copy (pc::copy_column) from RAM to the window goes to
  // memory in runs between beam events.
  bool column_runs = true;
  // Neighbouring columns of a blit, or the eight columns of a bitmap byte,
  // that all end before the next beam event go to memory row by row, the
  // bytes of a row at once (column_blit.cpp, pixel_columns.cpp).
  bool column_bands = true;
  // A band that the beam reaches goes row by row above and below the rows
  // the lines drawn meanwhile fetch; those rows go column by column, in
  // their time order (column_blit.cpp).
  bool split_bands = true;
  // A run that writes only memory the frame does not show goes on past the
  // starts of the lines still to draw.
  bool unseen_runs = true;
  // Writes of the sequencer and graphics controller indices, the Map Mask,
  // the Read Map Select and a DAC entry's first two bytes take the
  // program's inline port path
  // (pc/machine/port_access.h) instead of the machine's.
  bool inline_ports = true;

  // The library's loops of accesses (pc::store_column, pc::glyph_column,
  // pc::glyph_walk, pc::read_column, pc::span_row, pc::plot_pixels) make
  // their plain accesses with the bus's state in locals, instead of each
  // through the program's inline path.
  bool library_loops = true;

  static Shortcuts none() {
    return {false, false, false, false, false, false, false,
            false, false, false, false, false, false, false};
  }
};
// none() names every switch: a new one is added there too.
static_assert(sizeof(Shortcuts) == 14);

}  // namespace pc
