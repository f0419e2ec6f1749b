#include "conversion/convert_bml.h"
#include "conversion/bml_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "conversion/errors.h"
#include "conversion/fast/bml_frames.h"
#include "conversion/io_batch.h"
#include "tests/support/movie_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using namespace std::string_literals;
using test_support::Bytes;
using test_support::Concat;
using test_support::ConversionOutcome;
using test_support::FrameOfRows;
using test_support::PixelRows;
using Row = std::array<std::uint8_t, 18>;

ConversionOutcome Convert(std::string_view movie) {
  return test_support::ConvertMovie(ConvertBmlFile, movie);
}

std::string NotANumber(std::string_view text) {
  return "'" + std::string(text) + "' ist kein gültiger Integerwert";
}

// n row lines of the same text, indented, without closing tags.
std::string Rows(int n, std::string_view text) {
  std::string lines;
  for (int i = 0; i < n; ++i) lines += "    <row>" + std::string(text) + "\n";
  return lines;
}

std::string EighteenOf(char character) { return std::string(18, character); }

// Rows whose pixels are one value each, row 0 first.
PixelRows Stack(const std::array<std::uint8_t, 8>& rowValues) {
  PixelRows rows{};
  for (std::size_t row = 0; row < 8; ++row) rows[row].fill(rowValues[row]);
  return rows;
}

PixelRows Fill(std::uint8_t value) { return Stack({value, value, value, value, value, value, value, value}); }

PixelRows EveryRow(const Row& row) {
  PixelRows rows{};
  rows.fill(row);
  return rows;
}

void ExpectOutcome(const ConversionOutcome& actual, const Bytes& bytes, std::string_view error = "") {
  EXPECT_EQ(actual.frames, bytes);
  EXPECT_EQ(actual.error, error);
}

struct BmlCase {
  const char* what;
  std::string movie;
  Bytes bytes;
  std::string error = "";
};

void ExpectCases(const std::vector<BmlCase>& cases) {
  // A block size of 7 makes lines straddle blocks and the frame file write in pieces.
  for (const std::size_t batch : {test_support::TestRunSettings().ioBatchSize, std::size_t{7}}) {
    const test_support::ScopedIoBatchSize batchSize(batch);
    for (const BmlCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", batch " + std::to_string(batch));
      ExpectOutcome(Convert(c.movie), c.bytes, c.error);
    }
  }
}

const std::string kWorkedExample =
    "<?xml version=\"1.0\"?>\n"
    "<blm width=\"18\" height=\"8\" bits=\"4\" channels=\"1\">\n"
    "  <header>\n"
    "    <title>Demo</title>\n"
    "  </header>\n"
    "  <frame duration=\"250\">\n"
    "    <row>000000000000000000</row>\n"
    "    <row>222222222222222222</row>\n"
    "    <row>444444444444444444</row>\n"
    "    <row>666666666666666666</row>\n"
    "    <row>888888888888888888</row>\n"
    "    <row>999999999999999999</row>\n"
    "    <row>012345678901234567</row>\n"
    "    <row>000000000000000000</row>\n"
    "  </frame>\n"
    "</blm>\n";

TEST(ConvertBmlFile, WorkedExample) {
  const Bytes expected = {
      12, 0,                    // 250 ms
      0,  1, 2, 3, 4, 4, 0, 0,  // column 0
      0,  1, 2, 3, 4, 4, 0, 0,  // column 1
      0,  1, 2, 3, 4, 4, 1, 0,  // column 2
      0,  1, 2, 3, 4, 4, 1, 0,  // column 3
      0,  1, 2, 3, 4, 4, 2, 0,  // column 4
      0,  1, 2, 3, 4, 4, 2, 0,  // column 5
      0,  1, 2, 3, 4, 4, 3, 0,  // column 6
      0,  1, 2, 3, 4, 4, 3, 0,  // column 7
      0,  1, 2, 3, 4, 4, 4, 0,  // column 8
      0,  1, 2, 3, 4, 4, 4, 0,  // column 9
      0,  1, 2, 3, 4, 4, 0, 0,  // column 10
      0,  1, 2, 3, 4, 4, 0, 0,  // column 11
      0,  1, 2, 3, 4, 4, 1, 0,  // column 12
      0,  1, 2, 3, 4, 4, 1, 0,  // column 13
      0,  1, 2, 3, 4, 4, 2, 0,  // column 14
      0,  1, 2, 3, 4, 4, 2, 0,  // column 15
      0,  1, 2, 3, 4, 4, 3, 0,  // column 16
      0,  1, 2, 3, 4, 4, 3, 0,  // column 17
  };
  ASSERT_EQ(expected.size(), 146u);
  std::string withCrLf;
  for (const char c : kWorkedExample) withCrLf += c == '\n' ? "\r\n" : std::string(1, c);
  ExpectCases({
      {"LF", kWorkedExample, expected},
      {"CR LF", withCrLf, expected},
      {"no final line end", kWorkedExample.substr(0, kWorkedExample.size() - 1), expected},
  });
}

TEST(BmlPixel, ScalesEveryDepthToThreeBits) {
  static constexpr unsigned char characters[] = {'0', '1', '7', '9', 'A', 'F', '/', '8', '\0', 0xFF};
  const struct {
    std::uint8_t depth;
    std::array<std::uint8_t, std::size(characters)> pixels;
  } cases[] = {
      {0, {0, 8, 56, 72, 136, 176, 248, 64, 128, 120}},
      {1, {0, 4, 28, 36, 68, 88, 252, 32, 64, 60}},
      {2, {0, 2, 14, 18, 34, 44, 254, 16, 160, 158}},
      {3, {0, 1, 7, 9, 17, 22, 255, 8, 208, 207}},
      {4, {0, 0, 3, 4, 8, 11, 255, 4, 232, 103}},
      {8, {0, 0, 0, 0, 0, 0, 255, 0, 254, 6}},
      {34, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},          // a shift by 31
      {35, {0, 1, 7, 9, 17, 22, 255, 8, 208, 207}},  // like depth 3
      {36, {0, 0, 3, 4, 8, 11, 255, 4, 232, 103}},   // like depth 4
      {255, {0, 0, 0, 0, 0, 0, 15, 0, 15, 0}},       // a shift by 28
  };
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < std::size(characters); ++i) {
      EXPECT_EQ(BmlPixel(characters[i], c.depth), c.pixels[i])
          << "depth " << int{c.depth} << ", character code " << int{characters[i]};
    }
  }
}

// The table is what the pixel rule gives, for every character at every depth.
TEST(BmlPixelTable, HoldsThePixelRuleOfItsDepth) {
  int mismatches = 0;
  for (int depth = 0; depth <= 255; ++depth) {
    const BmlPixelTable table(static_cast<std::uint8_t>(depth));
    EXPECT_EQ(table.Depth(), depth);
    for (int code = 0; code <= 255; ++code) {
      const auto character = static_cast<unsigned char>(code);
      const std::uint8_t expected = BmlPixel(character, static_cast<std::uint8_t>(depth));
      if (table[character] != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "depth " << depth << ", character code " << code << ": table "
                      << int{table[character]} << ", rule " << int{expected};
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A row text stored by the table of one depth: its first 18 characters, 0
// past a short text's end, nothing but the one row touched.
TEST(StoreBmlRow, StoresTheFirst18CharactersOfTheRowOnly) {
  const BmlPixelTable depth3(3);
  const struct {
    std::string text;
    std::vector<std::uint8_t> pixels;  // columns 0 to 17
  } cases[] = {
      {"0123456789ABCDEFGHIJ", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20, 21, 22, 23, 24}},
      {"7", {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"", std::vector<std::uint8_t>(18, 0)},
      {std::string("1\0/", 3), {1, 208, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row text \"" + c.text + "\"");
    for (int row = 0; row < 8; ++row) {
      FrameBuffer frame;
      frame.pixels.fill(0xEE);
      StoreBmlRow(c.text, row, depth3, frame);
      for (int column = 0; column < 18; ++column) {
        for (int other = 0; other < 8; ++other) {
          const std::uint8_t expected = other == row ? c.pixels[static_cast<std::size_t>(column)] : 0xEE;
          ASSERT_EQ(frame.At(column, other), expected) << "column " << column << ", row " << other;
        }
      }
    }
  }
}

// Eight rows stored at once give, at every depth, the pixels that the pixel
// rule gives each character: rows of '0' to '?' (each of the 16 in every
// column somewhere), and the same with one character outside them, in the
// first or the last column.
TEST(StoreBmlRows, GiveThePixelRuleAtEveryDepth) {
  std::array<std::string, 8> inside;
  for (std::size_t row = 0; row < 8; ++row)
    for (std::size_t column = 0; column < 18; ++column)
      inside[row] += static_cast<char>('0' + (row * 5 + column * 3) % 16);
  const auto textsOf = [](const std::array<std::string, 8>& rows) {
    std::array<const char*, 8> texts;
    for (std::size_t row = 0; row < 8; ++row) texts[row] = rows[row].data();
    return texts;
  };
  std::vector<std::array<std::string, 8>> rowSets{inside};
  for (const char outsider : {'/', '@', 'A', ' ', '\0', '\xB0', '\xFF'}) {
    for (const std::size_t column : {std::size_t{0}, std::size_t{17}}) {
      rowSets.push_back(inside);
      rowSets.back()[5][column] = outsider;
    }
  }
  for (int depth = 0; depth < 256; ++depth) {
    const BmlPixelTable pixels(static_cast<std::uint8_t>(depth));
    for (std::size_t set = 0; set < rowSets.size(); ++set) {
      FrameBuffer frame;
      frame.pixels.fill(0xEE);
      StoreBmlRows(textsOf(rowSets[set]), pixels, frame.pixels.data());
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 18; ++column) {
          const auto character = static_cast<unsigned char>(
              rowSets[set][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
          ASSERT_EQ(frame.At(column, row), BmlPixel(character, static_cast<std::uint8_t>(depth)))
              << "depth " << depth << ", rows " << set << ", column " << column << ", row " << row;
        }
      }
    }
  }
}

TEST(ConvertBmlFile, TheBitsValueGivesTheDepthModulo256) {
  const Row depth0 = {0, 8, 56, 72, 136, 176, 248};
  const Row depth3 = {0, 1, 7, 9, 17, 22, 255};
  const Row depth4 = {0, 0, 3, 4, 8, 11, 255};
  const Row depth255 = {0, 0, 0, 0, 0, 0, 15};
  const struct {
    std::string bits;
    Row row;
  } cases[] = {
      {"0", depth0},    {"3", depth3},   {"4", depth4},   {"35", depth3},   {"255", depth255},
      {"-1", depth255}, {"256", depth0}, {"260", depth4}, {"$103", depth3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("bits " + c.bits);
    // Lower-case letters arrive upper-cased; the missing columns are 0.
    const std::string movie = "<blm bits=\"" + c.bits + "\">\n<frame duration=\"100\">\n" +
                              Rows(8, "0179af/") + "</frame>\n</blm>\n";
    ExpectOutcome(Convert(movie), FrameOfRows(5, EveryRow(c.row)));
  }
}

TEST(AttributeValue, FollowsTheValueTextRule) {
  const std::string blanks198(198, ' ');
  const struct {
    std::string line;
    std::string name;
    std::optional<std::string> value;
  } cases[] = {
      {"<FRAME DURATION=\"100\">", "DURATION=", "100"},
      {"<FRAME DURATION=\"100\" DURATION=\"200\">", "DURATION=", "100"},    // the first counts
      {"<FRAME MYDURATION=\"300\" DURATION=\"100\">", "DURATION=", "300"},  // anywhere in the line
      {"<FRAME DURATION=\"100>", "DURATION=", ""},                          // no closing quote
      {"<FRAME DURATION='100'>", "DURATION=", ""},
      {"<FRAME DURATION='100' X=\"5\">", "DURATION=", "100' X="},
      {"<FRAME DURATION=\" 250\">", "DURATION=", " 250"},  // not trimmed
      {"<FRAME DURATION=\"250 \">", "DURATION=", "250 "},
      {"<FRAME DURATION=\"\">", "DURATION=", ""},
      {"<FRAME DURATION=", "DURATION=", ""},    // the line ends at '='
      {"<FRAME DURATION=\"", "DURATION=", ""},  // or one character after it
      {"<FRAME DURATION=\"5", "DURATION=", ""},
      {"<FRAME DURATION=5\">", "DURATION=", ""},  // the character after '=' is passed over, whatever it is
      {"<FRAME DURATION=X25\">", "DURATION=", "25"},
      {"<BLM BITS=\"FOUR\">", "BITS=", "FOUR"},
      {"<FRAME DURATION=\"" + blanks198 + "1\">", "DURATION=", blanks198 + "1"},  // the quote is the 200th
      {"<FRAME DURATION=\"" + blanks198 + " 1\">", "DURATION=", ""},              // the quote is the 201st
      {"<FRAME DURATION =\"100\">", "DURATION=", std::nullopt},
      {"<FRAME>", "DURATION=", std::nullopt},
      {"<BLM BITS=\"4\">", "DURATION=", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto value = AttributeValue(c.line, c.name);
    EXPECT_EQ(value, c.value);
  }
}

TEST(ConvertBmlFile, ValueTextsThatFailAreQuotedUpperCased) {
  const Bytes frame = FrameOfRows(5, Fill(1));
  const std::string before = "<frame duration=\"100\">\n" + Rows(8, EighteenOf('3'));
  ExpectCases({
      {"two durations in one line", "<frame duration=\"100\" duration=\"200\">\n" + Rows(8, EighteenOf('3')),
       frame},
      {"a blank after the opening quote", "<frame duration=\" 250\">\n", {12, 0}},
      {"a blank before the closing quote", before + "<frame duration=\"250 \">\n", frame, NotANumber("250 ")},
      {"no closing quote", before + "<frame duration=\"250>\n", frame, NotANumber("")},
      {"single quotes", before + "<frame duration='250'>\n", frame, NotANumber("")},
      {"single quotes, a double one later", before + "<frame duration='250' x=\"1\">\n", frame,
       NotANumber("250' X=")},
      {"the line ends at =", before + "<frame duration=\n", frame, NotANumber("")},
      {"the line ends one after =", before + "<frame duration=\"\n", frame, NotANumber("")},
      {"a word for the bits", before + "<blm bits=\"four\">\n", frame, NotANumber("FOUR")},
      {"a word for the duration", "<frame duration=\"1e2\">\n", {}, NotANumber("1E2")},
      {"a number past the largest", before + "<frame duration=\"2147483648\">\n", frame,
       NotANumber("2147483648")},
  });
}

TEST(ConvertBmlFile, DurationsGiveTheirTicksAtOnce) {
  // Frames without rows: each leaves its tick bytes only.
  ExpectCases({
      {"durations",
       "<frame duration=\"19\">\n<frame duration=\"20\">\n<frame duration=\"65556\">\n"
       "<frame duration=\"-20\">\n<frame duration=\"$64\">\n<frame duration=\"x64\">\n"
       "<frame duration=\"0x64\">\n<frame duration=\"010\">\n",
       {0, 0, 1, 0, 1, 0, 203, 12, 5, 0, 5, 0, 5, 0, 0, 0}},
      // Nine digits, ten, the largest number, leading zeros past nine digits, one digit;
      // the low 16 bits of each in ticks: 2585, 36, 3276, 50, 0.
      {"long durations",
       "<frame duration=\"999999999\">\n<frame duration=\"1234567890\">\n<frame duration=\"2147483647\">\n"
       "<frame duration=\"0000000001000\">\n<frame duration=\"7\">\n",
       {0x19, 0x0A, 0x24, 0x00, 0xCC, 0x0C, 50, 0, 0, 0}},
  });
}

TEST(ConvertBmlFile, FollowsTheStateTable) {
  const std::string frame100 = "<frame duration=\"100\">\n";
  const std::string frame200 = "<frame duration=\"200\">\n";
  std::string tabbedRows;
  for (int i = 0; i < 8; ++i) tabbedRows += "\t\t<RoW>555555555555555555</rOw>\t\r\n";
  ExpectCases({
      {"fewer than eight rows before the next frame",
       frame100 + Rows(3, EighteenOf('7')) + frame200 + Rows(8, EighteenOf('3')),
       Concat({{5, 0}, FrameOfRows(10, Fill(1))})},
      {"fewer than eight rows before the end",
       frame100 + Rows(8, EighteenOf('3')) + frame200 + Rows(7, EighteenOf('7')),
       Concat({FrameOfRows(5, Fill(1)), {10, 0}})},
      {"rows after the eighth",
       frame100 + Rows(8, EighteenOf('2')) + Rows(2, EighteenOf('6')) + frame200 + Rows(8, EighteenOf('4')),
       Concat({FrameOfRows(5, Fill(1)), FrameOfRows(10, Fill(2))})},
      {"rows before the first frame", Rows(8, EighteenOf('6')) + frame100 + Rows(8, EighteenOf('2')),
       FrameOfRows(5, Fill(1))},
      {"a second <BLM in the middle of a frame",
       "<blm bits=\"3\">\n" + frame100 + Rows(4, EighteenOf('7')) + "<blm bits=\"4\">\n" +
           Rows(4, EighteenOf('7')),
       FrameOfRows(5, Stack({7, 7, 7, 7, 3, 3, 3, 3}))},
      {"the depth holds across frames",
       "<blm bits=\"3\">\n" + frame100 + Rows(8, EighteenOf('7')) + frame200 + Rows(8, EighteenOf('5')),
       Concat({FrameOfRows(5, Fill(7)), FrameOfRows(10, Fill(5))})},
      {"a frame without a duration", "<blm bits=\"3\">\n<frame>\n" + Rows(8, EighteenOf('5')),
       FrameOfRows(0, Fill(5))},
      {"attributes of the other tag",
       "<blm bits=\"3\" duration=\"100\">\n<frame duration=\"100\" bits=\"8\">\n" + Rows(8, EighteenOf('7')),
       FrameOfRows(5, Fill(7))},
      {"mixed case and tabs", "\t<BlM BiTs=\"3\">\n \t <FrAmE DuRaTiOn=\"100\">\n" + tabbedRows,
       FrameOfRows(5, Fill(5))},
      {"row tags with attributes or longer names",
       frame100 + Rows(4, EighteenOf('2')) +
           "<row class=\"x\">666666666666666666</row>\n<rows>666666666666666666\n" +
           "<row\t>666666666666666666\n" + Rows(4, EighteenOf('2')),
       FrameOfRows(5, Fill(1))},
      {"tags that do not begin the line",
       "<?xml version=\"1.0\"?><blm bits=\"3\">\n" + frame100 + "<x><frame duration=\"200\">\n" +
           Rows(4, EighteenOf('2')) + "x<row>666666666666666666\n" + Rows(4, EighteenOf('2')),
       FrameOfRows(5, Fill(1))},
      {"<FRAMEX and <BLMX count", "<blmx bits=\"3\">\n<framex duration=\"100\">\n" + Rows(8, EighteenOf('7')),
       FrameOfRows(5, Fill(7))},
      {"twelve characters and the closing tag", frame100 + Rows(8, "012345678901</row>"),
       FrameOfRows(5, EveryRow({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 6, 255, 17, 15, 19, 7}))},
      {"depth 4 before any <BLM", frame100 + Rows(8, "2468"), FrameOfRows(5, EveryRow({1, 2, 3, 4}))},
      {"a <BLM line without BITS=",
       "<blm bits=\"3\">\n<blm width=\"18\">\n" + frame100 + Rows(8, EighteenOf('7')),
       FrameOfRows(5, Fill(3))},
      {"BITS= on a later line of the tag",
       "<blm width=\"18\" height=\"8\"\n     bits=\"3\">\n" + frame100 + Rows(8, EighteenOf('7')),
       FrameOfRows(5, Fill(3))},
      {"blanks around =", "<blm bits = \"3\">\n" + frame100 + Rows(8, EighteenOf('7')),
       FrameOfRows(5, Fill(3))},
      {"a blank before =", "<blm bits =\"3\">\n" + frame100 + Rows(8, EighteenOf('7')),
       FrameOfRows(5, Fill(3))},
      {"a blank after =", "<blm bits= \"3\">\n", {}, NotANumber("")},  // the quote itself ends the value
      {"closing tags change nothing",
       frame100 + Rows(8, EighteenOf('2')) + "</frame>\n</frame>\n</blm>\n" + Rows(1, EighteenOf('6')) +
           "</frame>\n",
       FrameOfRows(5, Fill(1))},
      {"nothing to convert", "<?xml version=\"1.0\"?>\n<header>\n</header>\n\n", {}},
      {"empty file", "", {}},
  });
}

// The eight rows after most frame tags share one plain shape: each case
// bends it in row 3, and gets what the rows' lines say, line by line.
TEST(ConvertBmlFile, RowsOfAlmostTheUsualShapeAreReadAsTheirLinesSay) {
  std::array<std::string, 8> plain;  // at depth 3 each digit is its own pixel value
  for (std::size_t row = 0; row < 8; ++row)
    for (std::size_t column = 0; column < 18; ++column)
      plain[row] += static_cast<char>('0' + (row + column) % 8);
  const auto pixelsOf = [](std::string_view text) {
    Row pixels{};
    for (std::size_t column = 0; column < 18 && column < text.size(); ++column)
      pixels[column] = BmlPixel(static_cast<unsigned char>(text[column]), 3);
    return pixels;
  };
  // The frame, with row 3 as given and the expected row text of row 3.
  const auto frameWith = [&](const std::string& row3Line, std::string_view indent = "    ",
                             std::string_view end = "\n") {
    std::string lines = "  <frame duration=\"100\">" + std::string(end);
    for (std::size_t row = 0; row < 8; ++row)
      lines +=
          (row == 3 ? row3Line : std::string(indent) + "<row>" + plain[row] + "</row>") + std::string(end);
    return lines + "  </frame>" + std::string(end);
  };
  const auto expect = [&](std::string_view row3Text) {
    PixelRows rows;
    for (std::size_t row = 0; row < 8; ++row) rows[row] = pixelsOf(plain[row]);
    rows[3] = pixelsOf(row3Text);
    return FrameOfRows(5, rows);
  };
  const std::string cut = plain[3].substr(0, 17);
  const std::string blanks15(15, ' '), blanks16(16, ' ');
  const struct {
    const char* what;
    std::string frame;
    Bytes bytes;
  } cases[] = {
      {"plain rows", frameWith("    <row>" + plain[3] + "</row>"), expect(plain[3])},
      {"CR LF", frameWith("    <row>" + plain[3] + "</row>", "    ", "\r\n"), expect(plain[3])},
      {"tabs in front", frameWith("\t\t<row>" + plain[3] + "</row>", "\t\t"), expect(plain[3])},
      {"15 blanks in front", frameWith(blanks15 + "<row>" + plain[3] + "</row>", blanks15), expect(plain[3])},
      {"16 blanks in front", frameWith(blanks16 + "<row>" + plain[3] + "</row>", blanks16), expect(plain[3])},
      {"no closing tag", frameWith("    <ROW>" + plain[3]), expect(plain[3])},
      {"a blank first in the row text", frameWith("    <row> " + cut + "</row>"), expect(cut + "<")},
      {"a blank 18th in the row text", frameWith("    <row>" + cut + " </row>"), expect(cut + " ")},
      {"a blank 18th at the line's end", frameWith("    <row>" + cut + " "), expect(cut)},
      {"a CR inside the row text",
       frameWith("    <row>" + cut.substr(0, 5) + "\r" + cut.substr(5) + "</row>"), expect(cut + "<")},
      {"a short row text", frameWith("    <row>0123</row>"), expect("0123</ROW>")},
      {"a comment among the rows", frameWith("    <!-- row 3 -->\n    <row>" + plain[3] + "</row>"),
       expect(plain[3])},
      // No row tag: the frame gets 7 rows and keeps its tick bytes only.
      {"a row tag with an attribute", frameWith("    <row x=\"1\">" + plain[3] + "</row>"), Bytes{5, 0}},
  };
  const std::string after = "  <frame duration=\"20\">\n" + Rows(8, EighteenOf('7')) + "  </frame>\n</blm>\n";
  std::vector<BmlCase> bmlCases;
  // A frame after each, so that the rows' bytes are not the last of the block.
  for (const auto& c : cases)
    bmlCases.push_back(
        {c.what, "<blm bits=\"3\">\n" + c.frame + after, Concat({c.bytes, FrameOfRows(1, Fill(7))})});
  ExpectCases(bmlCases);
}

TEST(ConvertBmlFile, ShortRowTextsLeaveTheirLastColumnsDark) {
  const std::string rowTexts[] = {
      "12",
      "",
      "   ",
      "  \t 3 4\t",                    // trimmed at both ends
      "</row>",                        // the closing tag is row text
      std::string(998, ' ') + "ABCD",  // only the first 1000 characters after the tag count
      std::string(996, ' ') + "ABCD",
      std::string(17, '2'),
  };
  std::string rows;
  for (const std::string& text : rowTexts) rows += "    <row>" + text + "\n";
  PixelRows expected{};
  expected[0] = {0, 1};
  expected[3] = {1, 248, 2};  // '3', a blank (below '0', so it wraps), '4'
  expected[4] = {6, 255, 17, 15, 19, 7};
  expected[5] = {8, 9};
  expected[6] = {8, 9, 9, 10};
  expected[7].fill(1);
  expected[7][17] = 0;
  // A bright frame first, so that no column keeps a value from it.
  ExpectCases({
      {"short rows",
       "<frame duration=\"100\">\n" + Rows(8, EighteenOf('9')) + "<frame duration=\"200\">\n" + rows,
       Concat({FrameOfRows(5, Fill(4)), FrameOfRows(10, expected)})},
  });
}

// Random movies of lines that matter, failing ones among them, give the
// same frame file and failure at every block size.
TEST(ConvertBmlFile, GivesTheSameResultAtEveryBlockSize) {
  const std::string lines[] = {"<frame duration=\"100\">",
                               "<frame>",
                               "<blm bits=\"3\">",
                               "<blm>",
                               "  <row>0123456789abcdef/</row>",
                               "<row>7",
                               "<row>",
                               "</frame>",
                               "",
                               "<row a>1"};
  const std::string failingLines[] = {"<frame duration=\"x\">", "<blm bits=\"\">"};
  std::mt19937 random(250);
  for (int movie = 0; movie < 40; ++movie) {
    SCOPED_TRACE("movie " + std::to_string(movie));
    test_support::ExpectSameAtEveryBatchSize(ConvertBmlFile,
                                             test_support::RandomMovie(random, lines, failingLines));
  }
}

// The lines of one frame, as a movie of frames of one layout has them.
struct FrameLines {
  std::string tag;
  std::array<std::string, 8> rows;  // whole lines, front and tags included
  std::string after;                // the line after the rows, if the movie has one
};

// Movies of many frames that mostly share one layout, as real ones do, and
// now and then break it in one place: every frame gives what its lines read
// one by one give, whether it keeps the layout of the frames before or not.
TEST(ConvertBmlFile, FramesOfOneLayoutGiveWhatTheirLinesGive) {
  // Fronts of up to 15 blanks are the usual; 16 are not.
  const std::string fronts[] = {"", "  ", "\t", "    ", "\t\t", std::string(15, ' '), std::string(16, ' ')};
  const std::string afters[] = {
      "</frame>", "", "<!-- next -->", "x", "<frame duration=\"7\">", "<row>012345670123456701</row>"};
  const std::string durations[] = {"5", "100", "20", "1000", "123456789", "1234567890", "0", "00020"};
  std::mt19937 random(146);
  const auto any = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // Where a row's text begins in its line.
  std::size_t text = 0;
  const auto inText = [&](FrameLines& f, std::size_t column, char c) { f.rows[any(8)][text + column] = c; };
  const std::function<void(FrameLines&)> breaks[] = {
      [&](FrameLines& f) { f.rows[any(8)].insert(text, "1"); },  // a longer row
      [&](FrameLines& f) { inText(f, 0, ' '); },                 // a blank first
      [&](FrameLines& f) { inText(f, 17, '\t'); },               // a blank 18th
      [&](FrameLines& f) { inText(f, 5, 'z'); },                 // a letter, read through the table
      [&](FrameLines& f) { inText(f, 9, '\0'); },                // a control character inside
      [&](FrameLines& f) { inText(f, 9, '\n'); },                // a row cut in two
      [&](FrameLines& f) { f.rows[any(8)].insert(0, " "); },     // one more blank in front
      [&](FrameLines& f) { f.rows[any(8)][text - 2] = 'v'; },    // "<rov>": no row
      [&](FrameLines& f) {                                       // a byte in front that trimming keeps
        std::string& row = f.rows[any(8)];
        if (text > 5) row[0] = 'x';
      },
      [&](FrameLines& f) { f.tag.insert(0, " "); },
      [&](FrameLines& f) { f.tag.insert(f.tag.size() - 1, " x=\"1\""); },  // more after the quote
      [&](FrameLines& f) { f.tag.replace(f.tag.find('"'), std::string::npos, "\"\">"); },  // no digits
      [&](FrameLines& f) { f.after += " "; },
      [&](FrameLines& f) {  // a line after of the same length that begins a frame
        if (f.after.size() >= 6) f.after = "<frame" + std::string(f.after.size() - 6, 'x');
      },
      // Tags that the plain digits do not read, and that fail: no closing
      // quote, a letter among the digits, ten digits past the largest number.
      [&](FrameLines& f) { f.tag.replace(f.tag.find('"'), std::string::npos, "\"1000>"); },
      [&](FrameLines& f) { f.tag.replace(f.tag.find('"'), std::string::npos, "\"1x0\">"); },
      [&](FrameLines& f) { f.tag.replace(f.tag.find('"'), std::string::npos, "\"9999999999\">"); },
  };
  for (int movie = 0; movie < 100; ++movie) {
    SCOPED_TRACE("movie " + std::to_string(movie));
    const std::string& tagFront = fronts[any(std::size(fronts))];
    const std::string& rowFront = fronts[any(std::size(fronts))];
    const std::string& after = afters[any(std::size(afters))];
    const bool withAfter = any(4) != 0;
    const std::string end = any(3) == 0 ? "\r\n" : "\n";
    text = rowFront.size() + 5;
    std::string lines = "<blm bits=\"" + std::to_string(1 + any(4)) + "\">" + end;
    for (std::size_t frame = 0, frames = any(40); frame < frames; ++frame) {
      FrameLines f{tagFront + "<frame duration=\"" + durations[any(std::size(durations))] + "\">", {}, after};
      for (std::string& row : f.rows) {
        row = rowFront + "<row>";
        for (int column = 0; column < 18; ++column) row += static_cast<char>('0' + any(16));
        row += "</row>";
      }
      if (any(4) == 0) breaks[any(std::size(breaks))](f);
      // A CR inside a line, which is dropped, keeps a whole block from the
      // frames taken at once: rarely.
      if (any(500) == 0) inText(f, 7, '\r');
      lines += f.tag + end;
      for (const std::string& row : f.rows) lines += row + end;
      if (withAfter) lines += f.after + end;
    }
    test_support::ExpectSameAtEveryBatchSize(ConvertBmlFile, lines + "</blm>" + end);
  }
}

TEST(ConvertBmlFile, AFailureReleasesTheMovieAndTheFrameFile) {
  const int before = test_support::OpenDescriptorCount();
  if (before < 0) GTEST_SKIP() << "the open descriptors cannot be counted here";
  EXPECT_EQ(Convert("<frame duration=\"100\">\n<frame duration=\"x\">\n").error, NotANumber("X"));
  EXPECT_EQ(test_support::OpenDescriptorCount(), before);
}

TEST(ConvertBmlFile, AMissingMovieFailsWithItsNumber) {
  test_support::TempFolder folder;
  const std::string frames = folder / "frames.bin";
  try {
    test_support::ConvertOne(ConvertBmlFile, folder / "missing.bml", frames);
    ADD_FAILURE() << "converted";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Number(), 2);
    EXPECT_EQ(error.Message(), "Datei nicht gefunden");
  }
  EXPECT_EQ(test_support::ReadFile(frames), Bytes{});
}

}  // namespace
}  // namespace varnolux
