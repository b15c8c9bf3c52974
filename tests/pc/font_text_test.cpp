// The character-set text format that fontc compiles: bit order and the
// messages for damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "tools/font_text.h"

namespace {

// A complete file of blank glyphs, `skip` left out and `code_a` drawn as `rows_a`.
std::string font_text(int skip = -1, int code_a = -1, const std::string& rows_a = "") {
  std::string s = "; test font\n";
  for (int c = 0; c < 256; ++c) {
    if (c == skip) continue;
    char head[16];
    std::snprintf(head, sizeof head, "code %02X\n", c);
    s += head;
    // rows_a goes in exactly as given, with no check of its row count or width, so a caller can
    // damage one glyph and leave the others whole.
    if (c == code_a) {
      s += rows_a;
    } else {
      for (int r = 0; r < 8; ++r) s += "........\n";
    }
  }
  return s;
}

// The text is read from memory; "f.txt" is only the name that the expected messages begin with.
fontc::ParseResult parse(const std::string& text) {
  std::istringstream in(text);
  return fontc::parse_font(in, "f.txt");
}

TEST(FontText, RowsBecomeBytesBit7Leftmost) {
  // Each row differs so that a mirrored or shifted byte shows: "#......." is 0x80, ".......#" is
  // 0x01 and "#.#.#.#." is binary 10101010, 0xAA.
  const std::string rows =
      "#.......\n.#......\n........\n.......#\n########\n........\n#.#.#.#.\n........\n";
  const fontc::ParseResult r = parse(font_text(-1, 0x41, rows));
  ASSERT_TRUE(r.ok()) << r.error;
  const uint8_t want[8] = {0x80, 0x40, 0x00, 0x01, 0xFF, 0x00, 0xAA, 0x00};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.glyphs[0x41 * 8 + i], want[i]) << i;
  // The first row of the glyph before stays blank, so the drawn rows did not land one glyph early.
  EXPECT_EQ(r.glyphs[0x40 * 8], 0);
}

TEST(FontText, CommentsAfterTheCodeAndCrLfAreAccepted) {
  // Code 41 is left out first, or the one appended below would be drawn twice. It then follows
  // code FF, so codes need not come in ascending order.
  std::string text = font_text(0x41);
  text += "code 41 ; A\r\n";
  for (int i = 0; i < 8; ++i) text += "#.......\r\n";
  const fontc::ParseResult r = parse(text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.glyphs[0x41 * 8 + 7], 0x80);
}

TEST(FontText, DamagedFilesGetAClearMessage) {
  // Seven blank rows: a case that adds one row completes the glyph, one that adds two overfills
  // it, and one that adds none leaves it short.
  const std::string eight = std::string("........\n") + "........\n" + "........\n" + "........\n" +
                            "........\n" + "........\n" + "........\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // The row-count message gives the code in decimal, 48 for 0x30, while the missing and repeated
  // codes are given in hex.
  const Case cases[] = {
      {"missing code", font_text(0x7F), "f.txt: code 7F is missing"},
      {"bad character", font_text(-1, 0x30, eight + "...x....\n"),
       "bad character 'x' in a row (only '#' and '.')"},
      {"short row", font_text(-1, 0x30, eight + "#######\n"), "row has 7 columns, expected 8"},
      {"long row", font_text(-1, 0x30, eight + "#########\n"), "row has 9 columns, expected 8"},
      {"seven rows", font_text(-1, 0x30, eight), "glyph 48 has 7 rows, expected 8"},
      {"nine rows", font_text(-1, 0x30, eight + "........\n........\n"),
       "more than 8 rows in one glyph"},
      {"twice", font_text() + "code 30\n" + eight + "........\n", "code 30 drawn twice"},
      {"bad code", "code 4G\n", "f.txt:1: expected 'code XX' (two hex digits) or a row"},
      {"row first", "........\n", "f.txt:1: row before any 'code XX' line"},
      {"empty file", "", "f.txt: code 00 is missing"},
  };
  for (const Case& c : cases) {
    const fontc::ParseResult r = parse(c.text);
    // A substring is enough, so a case can leave out the file and line prefix. An unexpected
    // success fails too, because an empty error contains none of these messages.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": got '" << r.error << "'";
  }
}

TEST(FontText, MessageNamesTheLine) {
  // Line 1 is the comment; code 00 is lines 2-10, so its bad row 3 is line 5.
  std::string text = font_text(-1, 0x00, "........\n........\n..?.....\n");
  const fontc::ParseResult r = parse(text);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(r.error.rfind("f.txt:5: ", 0), 0u) << r.error;
}

}  // namespace
