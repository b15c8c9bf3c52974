// WXL graphics library: 256-colour unchained ("planar", four-page) VGA modes.
//
// Plain procedures over one global display state. The state (below) is
// written by gfx_init, set_page_geometry and set_resolution; callers pick the
// work page by assigning draw_page = page_table[k] and the clip rectangle by
// assigning clip_x1..clip_y2. Pixel (x, y) of the work page lies in plane
// x AND 3 at offset draw_page[y] + x / 4 of segment video_seg.
//
// Arguments are 16-bit; colours use their low byte. Buffers the library walks
// with 16-bit offset arithmetic (display memory, image buffers, palette runs,
// glyph bitmaps) are far pointers into the machine; all such arithmetic wraps
// within the segment. Strings and out-parameters are the caller's own
// objects. Routines that say so clip against the clip rectangle (bounds
// inclusive); the _raw routines and those taking row offsets trust their
// arguments. Only load_pcx and flood_fill report failure.
#pragma once

#include <cstdint>

#include "pc/memory/far_ptr.h"

using pc::FarPtr;

// ---------------------------------------------------------------------------
// Display state (state.cpp)
// ---------------------------------------------------------------------------

inline constexpr int kRowTableSize = 800;

// A page of the row table: entry `first` onward. Indexing is defined for any
// row: inside the table it reads row_table[first + y]; outside it gives the
// offset the table's own rule would hold there, (first + y) x row_bytes
// modulo 65536, so no index ever reads or points outside the table.
struct RowRef {
  int32_t first = 0;
  inline uint16_t operator[](int32_t y) const;
  bool operator==(const RowRef&) const = default;
};

extern uint16_t video_seg;                          // segment of display memory (A000h)
extern uint16_t row_bytes;                          // bytes per row per plane (2 x CRTC Offset)
extern int16_t page_rows;                           // rows per page
extern uint16_t page_bytes;                         // bytes per page per plane, 16-bit
extern uint16_t row_table[kRowTableSize];           // entry i = i x row_bytes, 16-bit
extern RowRef page_table[4];                        // page k begins at entry k x page_rows
extern RowRef draw_page;                            // the work page
extern int16_t clip_x1, clip_y1, clip_x2, clip_y2;  // clip rectangle, inclusive
extern uint8_t pan_by_one;         // panning value x AND 3 instead of 2 x (x AND 3)
extern uint8_t read_before_write;  // writers read each byte before writing it
extern FarPtr font_ptr;            // 8x8 glyphs, 8 bytes per code

inline uint16_t RowRef::operator[](int32_t y) const {
  // The sum in 64 bits: any first and y, however far apart, name one row.
  const int64_t i = int64_t{first} + y;
  if (i >= 0 && i < kRowTableSize) return row_table[i];
  // Past the table: the offset its rule gives, i x row_bytes modulo 65536.
  return static_cast<uint16_t>(static_cast<uint64_t>(i) * row_bytes);
}

// Puts every field back to its load value (zeros), as at program start.
void reset_display_state();

// ---------------------------------------------------------------------------
// Standard mode (mode.cpp, geometry.cpp, palette_default.cpp)
// ---------------------------------------------------------------------------

void gfx_init();   // VGA check, 320x200x256 unchained, default palette
void gfx_close();  // all planes on, text mode 03h
// Row table for width x height pages; returns row_bytes x 4.
int16_t set_page_geometry(int16_t width, int16_t height);
void set_logical_width(uint16_t units);  // CRTC Offset = units; row_bytes = 2 x units
void unchain_vga();                      // chain-4 off, byte addressing
void set_write_planes(uint16_t mask);    // sequencer Map Mask
void set_color(uint16_t index, uint16_t red, uint16_t green, uint16_t blue);  // one DAC entry
void default_palette();  // 3-3-2 colour cube into the DAC

// ---------------------------------------------------------------------------
// Pages, scrolling, retrace, fills and copies (pages.cpp, fill.cpp)
// ---------------------------------------------------------------------------

void show_page(uint16_t offset);         // CRTC Start Address, then wait for retrace start
void scroll_view(int16_t x, int16_t y);  // view at (x, y) of the virtual screen, with panning
void wait_retrace();                     // returns at the start of the next vertical retrace
void set_write_mode(uint16_t mode);      // graphics controller write mode (0 or 1)
void fast_fill(uint16_t segment, uint16_t offset, uint16_t count,
               uint16_t value);  // byte fill, word stores
void video_copy(uint16_t src_segment, uint16_t src_offset, uint16_t count, uint16_t dst_segment,
                uint16_t dst_offset);  // byte copy upward (latch copy in write mode 1)
void set_scan_repeat(uint16_t doubled, uint16_t lines);  // each row on lines + 1 scan lines

// ---------------------------------------------------------------------------
// Tweaked resolutions (resolution.cpp, timing.cpp)
// ---------------------------------------------------------------------------

// Programs an unchained mode near w x h; stores the size in force.
// A height below 1 or above 480 leaves the mode unchanged and stores the
// current page size.
void set_resolution(int16_t w, int16_t h, int16_t* width_out, int16_t* height_out);
void set_htiming(int16_t total, int16_t display_end, int16_t blank_start, int16_t blank_end,
                 int16_t retrace_start, int16_t retrace_end, int16_t skew);
void set_vtiming(int16_t total, int16_t display_end, int16_t blank_start, int16_t blank_end,
                 int16_t retrace_start, int16_t retrace_end);
void set_screen_off(int16_t off);                     // sequencer Clocking Mode bit 5
void set_clock_select(int16_t lines, int16_t clock);  // Misc Output under sequencer reset

// ---------------------------------------------------------------------------
// Pixels, spans and outlines (pixel.cpp, span.cpp, outline.cpp)
// ---------------------------------------------------------------------------

void put_pixel(int16_t x, int16_t y, uint16_t colour);              // clipped
void plot_pixel(uint16_t row, int16_t x, uint16_t colour);          // unclipped
uint16_t read_pixel(uint16_t row, int16_t x);                       // 0-255
void hline(int16_t x1, int16_t y, int16_t x2, uint16_t colour);     // clipped, ends in any order
void vline(int16_t x, int16_t y1, int16_t y2, uint16_t colour);     // clipped, ends in any order
void hspan(uint16_t row, int16_t x1, int16_t x2, uint16_t colour);  // x1 <= x2
void hspan_rbw(uint16_t row, int16_t x1, int16_t x2, uint16_t colour);  // reads each byte first
void vspan(uint16_t row, int16_t x, uint16_t stride, uint16_t count, uint16_t colour);
void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);  // outline, unclipped
void frame(int16_t x, int16_t y, int16_t width, int16_t height,
           uint16_t colour);  // outline, unclipped

// ---------------------------------------------------------------------------
// Lines (line.cpp, line_raw.cpp)
// ---------------------------------------------------------------------------

// line draws the part inside the clip rectangle for any ends; where they lie
// 32768 or more apart the crossings come from the true (17-bit) differences.
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);  // clipped
void line_raw(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
              uint16_t colour);  // unclipped Bresenham
void line_x_fwd(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                uint16_t colour);
void line_x_back(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                 uint16_t colour);
void line_y_fwd(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                uint16_t colour);
void line_y_back(uint16_t row, int16_t x, int16_t adx, int16_t ady, uint16_t stride,
                 uint16_t colour);

// ---------------------------------------------------------------------------
// Bars, circles, triangles (bar.cpp, circle.cpp, triangle.cpp)
// ---------------------------------------------------------------------------

void bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);  // filled, clipped
void bar_raw(uint16_t row, int16_t x1, uint16_t stride, int16_t x2, uint16_t rows, uint16_t colour);
void bar_raw_rbw(uint16_t row, int16_t x1, uint16_t stride, int16_t x2, uint16_t rows,
                 uint16_t colour);
void rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
               uint16_t colour);                                           // outline, clipped
void circle(int16_t cx, int16_t cy, int16_t r, uint16_t colour);           // clipped
void fill_circle(int16_t cx, int16_t cy, int16_t r, uint16_t colour);      // clipped
void fill_circle_raw(int16_t cx, int16_t cy, int16_t r, uint16_t colour);  // unclipped
void fill_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                   uint16_t fill_colour, uint16_t outline_colour);  // clipped

// ---------------------------------------------------------------------------
// Flood fill (flood_fill.cpp)
// ---------------------------------------------------------------------------

// Fills the 4-connected region of `target` around (x, y) within the clip
// rectangle. 0 when the seed is outside the clip rectangle or not of the
// target colour; -1 when the 2 x 2048-byte stack cannot be allocated
// (nothing drawn). At most 1000 steps and 1024 stacked seeds per call.
int16_t flood_fill(int16_t x, int16_t y, uint16_t fill, uint16_t target);
int16_t fill_run(int16_t x, int16_t y, uint16_t fill, uint16_t target);  // one step; 0

// ---------------------------------------------------------------------------
// Image capture and oriented blits (image.cpp, blit.cpp, draw_image.cpp)
// ---------------------------------------------------------------------------

// Orientation codes 0-7: bit 2 exchanges rows and columns. Entry bit 1: the
// source's columns run backwards on screen; bit 0: its rows do.
extern const uint8_t orientation_table[8];
// Unclipped. A width or height below 1 returns before any register write;
// a code above 7 (low byte) writes the Map Mask and draws nothing.

void get_image(uint16_t row, int16_t x, uint16_t screen_stride, int16_t width, int16_t height,
               uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride);
void put_image(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t width,
               int16_t height, uint16_t row, int16_t x, uint16_t screen_stride,
               uint16_t code);  // opaque
void put_sprite(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t width,
                int16_t height, uint16_t row, int16_t x, uint16_t screen_stride,
                uint16_t code);  // 0 transparent
// Clipped; flags: bits 0-2 orientation, 16 opaque.
void draw_image(int16_t x, int16_t y, FarPtr image, int16_t width, int16_t height, uint16_t flags);

// ---------------------------------------------------------------------------
// Zoomed blits (zoom.cpp)
// ---------------------------------------------------------------------------

// Clipped; flags: 1 mirror x, 2 mirror y, 16 opaque, 32 sizes in pixels
// (else factors in 32nds). The unclipped zoom_put_* return at once for a
// source size of 0 or a screen size below 1; codes above 3 draw nothing.
void zoom_image(int16_t x, int16_t y, FarPtr image, int16_t src_width, int16_t src_height,
                int16_t zoom_x, int16_t zoom_y, uint16_t flags);
void zoom_put_image(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t src_width,
                    int16_t src_height, uint16_t row, int16_t x, uint16_t screen_stride,
                    int16_t dst_width, int16_t dst_height, uint16_t code);
void zoom_put_sprite(uint16_t buf_seg, uint16_t buf_off, uint16_t buf_stride, int16_t src_width,
                     int16_t src_height, uint16_t row, int16_t x, uint16_t screen_stride,
                     int16_t dst_width, int16_t dst_height, uint16_t code);

// ---------------------------------------------------------------------------
// Rotated sprite (rotate.cpp)
// ---------------------------------------------------------------------------

extern const int16_t sine_table[91];  // sin(k degrees) x 8192, k = 0..90
// Turned by `angle` degrees (counter-clockwise on screen), scaled in 32nds,
// centred on (x, y), 0 transparent, clipped. A negative angle turns the
// other way (it is reduced into 0..359); a scale below 5 draws nothing.
void rotate_sprite(int16_t x, int16_t y, FarPtr image, int16_t width, int16_t height, int16_t scale,
                   int16_t angle);

// ---------------------------------------------------------------------------
// Latch colour operations (latch.cpp)
// ---------------------------------------------------------------------------

void load_latches(uint16_t value);                   // via the scratch byte at FFFFh
void set_latch_mask(uint16_t mask, uint16_t value);  // latches, then Bit Mask
void set_latch_logic(uint16_t first, uint16_t second, uint16_t value);  // latches, then Data Rotate

// ---------------------------------------------------------------------------
// Glyphs and strings (glyph.cpp, text.cpp, font.cpp)
// ---------------------------------------------------------------------------

// font_ptr = the 8x8 font interrupt vector 43h points at (two memory reads,
// no port access). Call it before drawing text; the vector is the BIOS's.
void use_bios_font();

// Unclipped. Bytes per row and rows are 1 to 127, factors 1 or more, and
// the scaled bitmap at most 4 x 65,536 pixels (all of display memory);
// anything else draws nothing and writes no register.
void put_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                uint16_t stride, uint16_t colour);
void zoom_glyphs(FarPtr source, uint16_t bytes_per_row, uint16_t rows, uint16_t row, int16_t x,
                 uint16_t stride, uint16_t colour, uint16_t x_factor, uint16_t y_factor);
// 8x8 characters of font_ptr, 8 pixels apart; shadow (if not 0) one pixel
// right and down first. Unclipped. font_ptr must be set first (use_bios_font
// or a font of one's own): at its load value, null, it draws the bytes at
// 0000:0000 (the interrupt vectors), mostly nothing.
void draw_text(int16_t x, int16_t y, const char* text, uint16_t colour, uint16_t shadow);

// ---------------------------------------------------------------------------
// Palette transfer and brightness (palette.cpp, brightness.cpp)
// ---------------------------------------------------------------------------

// A palette run is `count` entries of red, green, blue (0-63) from `run`.
void read_palette(uint16_t first, int16_t count, FarPtr run);
void write_palette(uint16_t first, int16_t count, FarPtr run);  // at the next retrace start
void flip_with_palette(uint16_t offset, uint16_t first, int16_t count, FarPtr run);
void scale_palette(int16_t count, int16_t percent, FarPtr src, FarPtr dst);
void grey_palette(int16_t count, int16_t percent, FarPtr src, FarPtr dst);

// ---------------------------------------------------------------------------
// Palette cycling and HSV (palette_cycle.cpp, hsv.cpp)
// ---------------------------------------------------------------------------

// A count below 1 does nothing.
void rotate_palette(int16_t count, int16_t start, int16_t step, FarPtr src, FarPtr dst);
void rgb_to_hsv(uint16_t red, uint16_t green, uint16_t blue, uint8_t* hue, uint8_t* saturation,
                uint8_t* value);
void hsv_to_rgb(uint16_t hue, uint16_t saturation, uint16_t value, uint8_t* red, uint8_t* green,
                uint8_t* blue);
// Scales each entry's hue, saturation and value by the percentages. An entry
// whose scaled hue exceeds 100 repeats the result of the entry before it;
// the first of a call becomes black (0, 0, 0).
void adjust_palette_hsv(int16_t count, int16_t hue_percent, int16_t saturation_percent,
                        int16_t value_percent, FarPtr src, FarPtr dst);

// ---------------------------------------------------------------------------
// PCX loader (pcx.cpp, pcx_pixels.cpp)
// ---------------------------------------------------------------------------

inline constexpr int16_t kPcxCannotOpen = -1;  // the file cannot be opened

// Reads a 256-colour PCX file from the program's current directory.
// flags: 1 draw at (x, y) with put_pixel, 2 store pixels in *buffer
// (allocated from the far heap when *buffer is null; the caller frees it),
// 4 write the palette to the DAC, 8 copy the palette to `palette` (768 bytes).
// Returns kPcxCannotOpen (nothing written, drawn or allocated) or 0, also
// when nothing could be stored. Width and height are written (where the
// pointers are not null) before any pixel. Any header is taken: the bytes
// a file under 128 bytes lacks read 255; height x bytes per line positions
// are decoded (none when that product is 0 or below). Under flag 2 nothing
// is stored, and a null *buffer stays null, when width x height is 0 or
// below or exceeds 65,535 bytes, when the allocation fails or when `buffer`
// is null; the buffer never receives more than width x height bytes. Every
// read past the end of the file gives 255: missing pixels decode as 255
// and a missing palette byte as 63. Flag 8 with a null `palette` copies
// nothing.
int16_t load_pcx(const char* name, int16_t x, int16_t y, int16_t* width_out, int16_t* height_out,
                 FarPtr* buffer, FarPtr palette, uint16_t flags);
