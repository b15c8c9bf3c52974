// The display state: the library's globals and the row-table pages.
#include "gfx/gfx.h"

#include <cstring>

// Holds the state that drawing calls share: hline and vline clip to the clip_* bounds and look
// rows up in draw_page, while draw_text takes glyphs from font_ptr.
uint16_t video_seg;
uint16_t row_bytes;
int16_t page_rows;
uint16_t page_bytes;
uint16_t row_table[kRowTableSize];
RowRef page_table[4];
RowRef draw_page;
int16_t clip_x1, clip_y1, clip_x2, clip_y2;
uint8_t pan_by_one;
uint8_t read_before_write;
FarPtr font_ptr;

void reset_display_state() {
  video_seg = 0;
  row_bytes = 0;
  page_rows = 0;
  page_bytes = 0;
  std::memset(row_table, 0, sizeof row_table);
  for (RowRef& page : page_table) page = RowRef{};
  draw_page = RowRef{};
  // Bounds are inclusive, so zeros still admit column 0 of row 0.
  clip_x1 = clip_y1 = clip_x2 = clip_y2 = 0;
  pan_by_one = 0;
  read_before_write = 0;
  font_ptr = FarPtr{};
}
