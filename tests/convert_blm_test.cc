#include "conversion/convert_blm.h"
#include "conversion/blm_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "conversion/errors.h"
#include "conversion/io_batch.h"
#include "conversion/output_file.h"
#include "tests/support/movie_support.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using namespace std::string_literals;
using test_support::Bytes;
using test_support::Concat;
using test_support::ConversionOutcome;
using test_support::DigitRows;
using test_support::FrameOfRows;

constexpr std::string_view kReadPastEnd = "Versuch hinter dem Dateiende zu lesen";

ConversionOutcome Convert(std::string_view movie) {
  return test_support::ConvertMovie(ConvertBlmFile, movie);
}

std::string NotANumber(std::string_view text) {
  return "'" + std::string(text) + "' ist kein gültiger Integerwert";
}

// Eight rows: column 0 of row 0, column 1 of row 1, column 2 of row 2 and
// column 17 of rows 0 and 7 are bright.
const std::string kRows =
    "100000000000000001\n"
    "010000000000000000\n"
    "001000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000001\n";

// The pixel bytes of kRows, column by column.
const std::vector<std::uint8_t> kRowsPixels = {
    7, 0, 0, 0, 0, 0, 0, 0,  // column 0
    0, 7, 0, 0, 0, 0, 0, 0,  // column 1
    0, 0, 7, 0, 0, 0, 0, 0,  // column 2
    0, 0, 0, 0, 0, 0, 0, 0,  // column 3
    0, 0, 0, 0, 0, 0, 0, 0,  // column 4
    0, 0, 0, 0, 0, 0, 0, 0,  // column 5
    0, 0, 0, 0, 0, 0, 0, 0,  // column 6
    0, 0, 0, 0, 0, 0, 0, 0,  // column 7
    0, 0, 0, 0, 0, 0, 0, 0,  // column 8
    0, 0, 0, 0, 0, 0, 0, 0,  // column 9
    0, 0, 0, 0, 0, 0, 0, 0,  // column 10
    0, 0, 0, 0, 0, 0, 0, 0,  // column 11
    0, 0, 0, 0, 0, 0, 0, 0,  // column 12
    0, 0, 0, 0, 0, 0, 0, 0,  // column 13
    0, 0, 0, 0, 0, 0, 0, 0,  // column 14
    0, 0, 0, 0, 0, 0, 0, 0,  // column 15
    0, 0, 0, 0, 0, 0, 0, 0,  // column 16
    7, 0, 0, 0, 0, 0, 0, 7,  // column 17
};

Bytes RowsFrame(std::uint16_t ticks) { return test_support::FrameRecord(ticks, kRowsPixels); }

// Every pixel bright.
const std::string kBrightRows = [] {
  std::string rows;
  for (int row = 0; row < 8; ++row) rows += "111111111111111111\n";
  return rows;
}();
const Bytes kBrightFrameOf1Tick = test_support::FrameRecord(1, std::vector<std::uint8_t>(144, 7));

void ExpectOutcome(const ConversionOutcome& actual, const Bytes& bytes, std::string_view error = "",
                   int number = 0) {
  EXPECT_EQ(actual.frames, bytes);
  EXPECT_EQ(actual.error, error);
  EXPECT_EQ(actual.errorNumber, number);
}

struct BlmCase {
  const char* what;
  std::string movie;
  Bytes bytes;
  std::string error = "";
  int number = 0;
};

void ExpectCases(const std::vector<BlmCase>& cases) {
  // A block size of 7 makes lines straddle blocks and the frame file write in pieces.
  for (const std::size_t batch : {test_support::TestRunSettings().ioBatchSize, std::size_t{7}}) {
    const test_support::ScopedIoBatchSize batchSize(batch);
    for (const BlmCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", batch " + std::to_string(batch));
      ExpectOutcome(Convert(c.movie), c.bytes, c.error, c.number);
    }
  }
}

// A row byte, weighted so that '0' and the bytes a decoder could take for it
// (NUL, '1', '0' + 0x80, any byte from 0x80 up) all come often.
char RandomRowByte(std::mt19937& random) {
  switch (random() % 6) {
    case 0:
    case 1:
      return '0';
    case 2:
      return '1';
    case 3:
      return random() % 2 == 0 ? '\0' : static_cast<char>('0' + 0x80);
    case 4:
      return static_cast<char>(0x80 + random() % 0x80);
    default:
      return static_cast<char>(random() % 256);
  }
}

// Frames of random rows, decoded row by row and turned into the frame, against
// the pixel rule applied to each row: the rows cover every length from 0 to
// 40 in every row position, and each one is a view into random bytes that are
// overwritten once it is stored, as the line reader does with its lines.
TEST(StoreBlmRow, FramesOfRandomRowsFollowThePixelRule) {
  std::mt19937 random(5);
  FrameRows rows;  // kept from frame to frame, as in a conversion
  FrameBuffer frame;
  std::array<char, 64> bytes;
  constexpr int kLongestRow = 40;
  for (int frameNumber = 0; frameNumber < 3000; ++frameNumber) {
    std::array<std::uint8_t, 144> expected{};
    for (int row = 0; row < 8; ++row) {
      for (char& byte : bytes) byte = RandomRowByte(random);
      const auto length = static_cast<std::size_t>((frameNumber + 5 * row) % (kLongestRow + 1));
      const auto start = static_cast<std::size_t>(random() % (bytes.size() - kLongestRow + 1));
      const std::string_view text(bytes.data() + start, length);
      for (std::size_t column = 0; column < 18; ++column) {
        const bool bright = column < text.size() && text[column] != '0';
        expected[8 * column + static_cast<std::size_t>(row)] = bright ? 7 : 0;
      }
      StoreBlmRow(text, row, rows);
      bytes.fill('1');  // the line's bytes are gone once the next line is read
    }
    rows.CopyTo(frame);
    ASSERT_EQ(frame.pixels, expected) << "frame " << frameNumber;
  }
}

TEST(ConvertBlmFile, OneFrameIsItsTicksAndItsPixelsColumnByColumn) {
  const Bytes expected = Concat({{5, 0}, kRowsPixels});  // 100 ms, then the pixels written out above
  ASSERT_EQ(expected.size(), 146u);
  ExpectOutcome(Convert("@100\n" + kRows), expected);
}

TEST(ConvertBlmFile, FindsTheDurationLineAndItsNumber) {
  ExpectCases({
      {"blanks around @ and the number", "  @ 100  \n" + kRows, RowsFrame(5)},
      {"tab before @", "\t@100\t\n" + kRows, RowsFrame(5)},
      {"other lines between frames", "title\n\n  # note\n x@1\n@100\n" + kRows + "0@\nend\n@100\n" + kRows,
       Concat({RowsFrame(5), RowsFrame(5)})},
      {"@ alone", "@\n" + kRows, {}, NotANumber("")},
      {"@ and blanks", "@    \n" + kRows, {}, NotANumber("")},
      {"a unit after the number", "@100 ms\n" + kRows, {}, NotANumber("100 MS")},
      {"a failing duration after a frame", "@100\n" + kRows + "@1O0\n" + kRows, RowsFrame(5),
       NotANumber("1O0")},
      // Lines after the first lie inside a block, where the usual ones are looked at untrimmed.
      {"blanks and tabs around later frame lines",
       "note\n  @ 100  \n" + kRows + "\t@20\t\r\n" + kRows + " x\n", Concat({RowsFrame(5), RowsFrame(1)})},
      {"a later @ alone", "@100\n" + kRows + "@\r\n" + kRows, RowsFrame(5), NotANumber("")},
      {"a later line of blanks, then a frame", "@100\n" + kRows + " \t \n@20\n" + kRows,
       Concat({RowsFrame(5), RowsFrame(1)})},
  });
}

TEST(ConvertBlmFile, DurationTextsGiveTheirTicks) {
  const struct {
    std::string text;
    std::uint16_t ticks;
  } cases[] = {
      {"100", 5},
      {"+100", 5},
      {"$64", 5},
      {"X64", 5},
      {"x64", 5},
      {"0x64", 5},  // upper-cased to 0X64
      {"0X64", 5},
      {"010", 0},     // 10 ms
      {"01000", 50},  // no octal: 1000 ms
      {"-20", 3275},  // 0xCB 0x0C
      {"$FFFFFFEC", 3275},
      {"$ffffffec", 3275},
      {"19", 0},
      {"20", 1},
      {"65536", 0},
      {"65556", 1},
      {"2147483647", 3276},
      {"-2147483648", 0},
      {"100\0xyz"s, 5},  // a NUL ends the number
      {"100\0 ms"s, 5},
      {"\x01\t100", 5},                        // the text is trimmed of every code up to 32, not only blanks
      {"1" + std::string(199, ' ') + "A", 0},  // the letter at position 202 is outside the window
      {"100" + std::string(197, ' ') + "A", 5},  // the same window, with a duration one can see
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Bytes frame = RowsFrame(c.ticks);
    ExpectOutcome(Convert("@" + c.text + "\n" + kRows), frame);
    // The same line after a frame, inside the block, with either line end.
    for (const std::string lineEnd : {"\n", "\r\n"})
      ExpectOutcome(Convert("@100\n" + kRows + "@" + c.text + lineEnd + kRows),
                    Concat({RowsFrame(5), frame}));
  }
  ExpectOutcome(Convert("@-20\n" + kRows), Concat({{0xCB, 0x0C}, kRowsPixels}));
}

TEST(ConvertBlmFile, DurationTextsThatFailAreQuotedAndAppendNothing) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"1" + std::string(198, ' ') + "A",
       "1" + std::string(198, ' ') + "A"},  // the letter at position 201 counts
      {"100" + std::string(196, ' ') + "A", "100" + std::string(196, ' ') + "A"},
      {"2147483648", "2147483648"},
      {"$100000000", "$100000000"},
      {"-$14", "-$14"},
      {"- 5", "- 5"},
      {"1,5", "1,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The complete frame before the failing one stays; the failing one appends nothing.
    ExpectOutcome(Convert("@100\n" + kRows + "@" + c.text + "\n" + kRows), RowsFrame(5),
                  NotANumber(c.quoted));
  }
}

TEST(ConvertBlmFile, RowsAreTheEightLinesAfterTheDurationWhateverTheyHold) {
  const std::string rows =
      "000000000000000000111\n"  // past the 18th character nothing counts
      "   100000000000000000\n"  // leading blanks go, the row moves left
      // blanks inside, letters, signs, high bytes: 7
      "0 0A0@0#0z0.0-0\x80"
      "0\x7F\n"
      "1010\n"  // short: the missing columns are 0
      "\n"      // empty: all 0
      "    \n"  // only blanks: empty after trimming
      "@100\n"  // an @ line here is a row, not a frame
      "#1\n";   // and so is a # line
  const Bytes expected = FrameOfRows(5, DigitRows({
                                            "000000000000000000",
                                            "700000000000000000",
                                            "070707070707070707",
                                            "707000000000000000",
                                            "000000000000000000",
                                            "000000000000000000",
                                            "770000000000000000",
                                            "770000000000000000",
                                        }));
  // A bright frame first, so that no column keeps a value from it.
  ExpectCases({
      {"rows of every kind", "@20\n" + kBrightRows + "@100\n" + rows,
       Concat({kBrightFrameOf1Tick, expected})},
  });
}

// The rows of most frames share one plain shape: each case bends it in one
// row (or in all), and gets what the rows' lines say, row by row.
TEST(ConvertBlmFile, RowsOfAlmostTheUsualShapeAreReadAsTheirLinesSay) {
  std::array<std::string, 8> plain, bright;  // bright: the expected rows, '7' for each '1'
  for (std::size_t row = 0; row < 8; ++row) {
    plain[row] = std::string(18, '0');
    plain[row][row] = plain[row][17 - row] = '1';
    bright[row] = plain[row];
    std::replace(bright[row].begin(), bright[row].end(), '1', '7');
  }
  const std::string row3Cut = plain[3].substr(0, 17);  // 17 characters: column 17 is 0
  const std::string row3CutBright = bright[3].substr(0, 17) + "0";
  const auto rowsWith = [&](std::string row3, std::string_view end = "\n", std::string tail = "") {
    std::string rows;
    for (std::size_t row = 0; row < 8; ++row)
      rows += (row == 3 ? row3 : plain[row] + tail) + std::string(end);
    return rows;
  };
  const auto expect = [&](std::string_view row3, std::array<std::string, 8> rows = {}) {
    if (rows[0].empty()) {
      rows = bright;
      rows[3] = row3;
    }
    return Concat(
        {FrameOfRows(5, DigitRows({rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7]})),
         kBrightFrameOf1Tick});
  };
  std::string row3Blank = plain[3], row3BlankBright = bright[3];
  row3Blank[5] = ' ';
  row3BlankBright[5] = '7';
  const struct {
    const char* what;
    std::string rows;
    Bytes bytes;
  } cases[] = {
      {"plain rows", rowsWith(plain[3]), expect(bright[3])},
      {"CR LF", rowsWith(plain[3], "\r\n"), expect(bright[3])},
      {"30 bytes each", rowsWith(plain[3] + "111111111111", "\n", "111111111111"), expect(bright[3])},
      {"31 bytes each", rowsWith(plain[3] + "1111111111111", "\n", "1111111111111"), expect(bright[3])},
      {"one row longer", rowsWith(plain[3] + "1"), expect(bright[3])},
      {"a blank first", rowsWith(" " + row3Cut), expect(row3CutBright)},
      {"a NUL first", rowsWith(std::string(1, '\0') + row3Cut), expect(row3CutBright)},
      {"a blank 18th", rowsWith(row3Cut + " "), expect(row3CutBright)},
      {"a CR inside", rowsWith(plain[3].substr(0, 9) + "\r" + plain[3].substr(9, 8)), expect(row3CutBright)},
      {"a blank inside", rowsWith(row3Blank), expect(row3BlankBright)},
      {"high bytes first and 18th", rowsWith("\x80" + plain[3].substr(1, 16) + "\xFF"),
       expect("7" + bright[3].substr(1, 16) + "7")},
      // Row 3 split in two by an LF in place of its 10th byte: the rows after
      // it move down, and row 7's line is no row.
      {"an LF inside", rowsWith(plain[3].substr(0, 9) + "\n" + plain[3].substr(10)),
       expect("", {bright[0], bright[1], bright[2], bright[3].substr(0, 9) + "000000000",
                   bright[3].substr(10) + "0000000000", bright[4], bright[5], bright[6]})},
  };
  std::vector<BlmCase> blmCases;
  // A frame after each, so that the bytes after the rows reach past what a fast reader looks at.
  for (const auto& c : cases)
    blmCases.push_back({c.what, "@100\n" + c.rows + "@20\n" + kBrightRows, c.bytes});
  ExpectCases(blmCases);
}

TEST(ConvertBlmFile, EndOfFileInsideAFrameKeepsItsTickBytes) {
  const Bytes frameThenTicks = Concat({RowsFrame(5), Bytes{10, 0}});
  ExpectCases({
      {"duration line last, without LF", "@100\n" + kRows + "@200", frameThenTicks, std::string(kReadPastEnd),
       100},
      {"duration line last, with LF", "@100\n" + kRows + "@200\n", frameThenTicks, std::string(kReadPastEnd),
       100},
      {"three rows", "@100\n" + kRows + "@200\n" + kRows.substr(0, 3 * 19), frameThenTicks,
       std::string(kReadPastEnd), 100},
      {"seven rows", "@100\n" + kRows + "@200\n" + kRows.substr(0, 7 * 19), frameThenTicks,
       std::string(kReadPastEnd), 100},
      {"only a duration line", "@100", {5, 0}, std::string(kReadPastEnd), 100},
      {"eighth row without LF", "@100\n" + kRows + "@200\n" + kRows.substr(0, 8 * 19 - 1),
       Concat({RowsFrame(5), RowsFrame(10)})},
  });
}

TEST(ConvertBlmFile, LineEndsDoNotChangeTheFrames) {
  const std::string lines[] = {"note",
                               "@100",
                               "100000000000000001",
                               "010000000000000000",
                               "001000000000000000",
                               "000000000000000000",
                               "000000000000000000",
                               "000000000000000000",
                               "000000000000000000",
                               "000000000000000001",
                               "",
                               "@20",
                               "111111111111111111",
                               "111111111111111111",
                               "111111111111111111",
                               "111111111111111111",
                               "111111111111111111",
                               "111111111111111111",
                               "111111111111111111",
                               "111111111111111111"};
  const Bytes expected = Concat({RowsFrame(5), kBrightFrameOf1Tick});
  for (const std::string_view end : {"\n", "\r\n"}) {
    std::string movie;
    for (const std::string& line : lines) movie += line + std::string(end);
    ExpectCases({
        {"every line ended", movie, expected},
        {"no line end after the last line", movie.substr(0, movie.size() - end.size()), expected},
        {"a CR, a blank and a CR after the last line", movie.substr(0, movie.size() - end.size()) + "\r \r",
         expected},
    });
  }
}

// Enough frames that the input and the frame file cross many block edges,
// each frame with its own duration and pattern so that none can stand in
// for another.
TEST(ConvertBlmFile, ManyFramesFollowOneAnotherInFileOrder) {
  std::string movie;
  Bytes expected;
  for (int frame = 0; frame < 600; ++frame) {
    movie += "@" + std::to_string(20 * frame) + "\n";
    std::array<std::string, 8> rows;
    for (int row = 0; row < 8; ++row) {
      std::string& rowText = rows[static_cast<std::size_t>(row)];
      for (int column = 0; column < 18; ++column) rowText += (column + 2 * row + frame) % 7 == 0 ? '7' : '0';
      std::string line = rowText;
      std::replace(line.begin(), line.end(), '7', static_cast<char>('a' + frame % 26));
      movie += line + "\n";
    }
    const auto ticks = static_cast<std::uint16_t>(frame);
    expected = Concat({expected, FrameOfRows(ticks, DigitRows({rows[0], rows[1], rows[2], rows[3], rows[4],
                                                               rows[5], rows[6], rows[7]}))});
  }
  ASSERT_GT(expected.size(), 64u * 1024u);
  ExpectOutcome(Convert(movie), expected);
}

// Random movies of lines that matter, failing ones among them, give the
// same frame file and failure at every block size.
TEST(ConvertBlmFile, GivesTheSameResultAtEveryBlockSize) {
  const std::string lines[] = {"@100", "@20",  "  @ $64 ", "111111111111111111", "000000000000000000", "1010",
                               "",     "note", "#",        "\xEF\xBB\xBF@1"};
  const std::string failingLines[] = {"@", "@x"};
  std::mt19937 random(146);
  for (int movie = 0; movie < 40; ++movie) {
    SCOPED_TRACE("movie " + std::to_string(movie));
    test_support::ExpectSameAtEveryBatchSize(ConvertBlmFile,
                                             test_support::RandomMovie(random, lines, failingLines));
  }
}

// Movies of many frames that mostly share one layout, as real ones do, and
// now and then break it in one place: every frame gives what its lines read
// one by one give, whether it keeps the layout of the frames before or not.
TEST(ConvertBlmFile, FramesOfOneLayoutGiveWhatTheirLinesGive) {
  const std::string afters[] = {"", "x", " ", "# a comment"};
  const std::string durations[] = {"5", "100", "20", "1000", "123456789", "1234567890", "0", "00020"};
  std::mt19937 random(18);
  const auto any = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  struct FrameLines {
    std::string frameLine;
    std::array<std::string, 8> rows;
    std::string after;  // the line after the rows, if the movie has one
  };
  const std::function<void(FrameLines&)> breaks[] = {
      [&](FrameLines& f) { f.rows[any(8)] += "1"; },      // a longer row
      [&](FrameLines& f) { f.rows[any(8)].resize(17); },  // a short row: its last pixel is dark
      [&](FrameLines& f) { f.rows[any(8)][0] = ' '; },    // a blank first: the row moves left
      [&](FrameLines& f) { f.rows[any(8)][17] = '\t'; },  // a blank 18th
      [&](FrameLines& f) { f.rows[any(8)][9] = '\n'; },   // a row cut in two
      [&](FrameLines& f) { f.rows[any(8)][4] = '@'; },    // an '@' inside a row is a pixel
      [&](FrameLines& f) { f.frameLine = "@ " + f.frameLine.substr(1); },  // a blank after the '@'
      [&](FrameLines& f) { f.frameLine += " "; },
      [&](FrameLines& f) { f.frameLine[0] = '#'; },  // a line like a frame line: passed over
      [&](FrameLines& f) { f.after = "@"; },         // a line after that opens a frame, and fails
      [&](FrameLines& f) { f.after = "y"; },
      [&](FrameLines& f) { f.frameLine = "@1x0"; },         // fails
      [&](FrameLines& f) { f.frameLine = "@9999999999"; },  // fails
  };
  for (int movie = 0; movie < 100; ++movie) {
    SCOPED_TRACE("movie " + std::to_string(movie));
    const std::size_t rowLength = any(3) == 0 ? 18 + any(14) : 18;
    const std::string& after = afters[any(std::size(afters))];
    const bool withAfter = any(3) != 0;
    const std::string end = any(3) == 0 ? "\r\n" : "\n";
    std::string lines = "Movie " + std::to_string(movie) + end;
    for (std::size_t frame = 0, frames = any(60); frame < frames; ++frame) {
      FrameLines f{"@" + durations[any(std::size(durations))], {}, after};
      for (std::string& row : f.rows)
        for (std::size_t column = 0; column < rowLength; ++column) row += "0011x"[any(5)];
      if (any(4) == 0) breaks[any(std::size(breaks))](f);
      // A CR inside a line, which is dropped, keeps a whole block from the
      // frames taken at once: rarely.
      if (any(500) == 0) f.rows[any(8)][7] = '\r';
      lines += f.frameLine + end;
      for (const std::string& row : f.rows) lines += row + end;
      if (withAfter) lines += f.after + end;
    }
    test_support::ExpectSameAtEveryBatchSize(ConvertBlmFile, lines);
  }
}

TEST(ConvertBlmFile, CrAloneMakesOneLine) {
  std::string rows;
  std::string digits;
  for (int row = 0; row < 8; ++row) {
    rows += "100000000000000001\r";
    digits += "100000000000000001";
  }
  ExpectCases({
      // The duration text runs into the rows: 100, then 144 digits, is no number.
      {"a duration line first", "@100\r" + rows, {}, NotANumber("100" + digits)},
      {"another line first", "note\r@100\r" + rows, {}},
      {"a duration line and no rows", "@100\r\r", {5, 0}, std::string(kReadPastEnd), 100},
  });
}

TEST(ConvertBlmFile, AByteOrderMarkHidesTheFirstDurationLine) {
  const std::string mark = "\xEF\xBB\xBF";
  ExpectCases({
      {"one frame", mark + "@100\n" + kRows, {}},
      {"two frames", mark + "@100\n" + kRows + "@20\n" + kBrightRows, kBrightFrameOf1Tick},
  });
}

TEST(ConvertBlmFile, MoviesWithoutFramesAppendNothing) {
  ExpectCases({
      {"empty file", "", {}},
      {"empty lines", "\n\r\n\n", {}},
      {"other lines", "hello\n 100\n0000\n#@100\nx@100\n" + kRows, {}},
  });
}

TEST(ConvertBlmFile, AMovieThatCannotBeOpenedFailsWithItsNumber) {
  test_support::TempFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  std::error_code noLinks;  // a file system without symbolic links (Windows here) leaves out that case
  std::filesystem::create_symlink(folder.path() / "gone.blm", folder.path() / "dangling.blm", noLinks);
  const struct {
    std::string movie;
    int number;
    std::string message;
  } cases[] = {
      {folder / "missing.blm", 2, "Datei nicht gefunden"},
      {folder / "missing/a.blm", 3, "Ungültiger Dateiname"},
      {folder / "sub", 5, "Dateizugriff verweigert"},
      {folder / "dangling.blm", 2, "Datei nicht gefunden"},  // a link to nothing is a missing file
  };
  const std::string frames = folder / "frames.bin";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.movie);
    if (noLinks && c.movie == folder / "dangling.blm") continue;
    try {
      test_support::ConvertOne(ConvertBlmFile, c.movie, frames);
      ADD_FAILURE() << "converted";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Number(), c.number);
      EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_EQ(test_support::ReadFile(frames), Bytes{});
  }
}

TEST(ConvertBlmFile, AFailureReleasesTheMovieAndTheFrameFile) {
  const int before = test_support::OpenDescriptorCount();
  if (before < 0) GTEST_SKIP() << "the open descriptors cannot be counted here";
  for (const std::string& movie : {"@100\n" + kRows + "@200\n", "@100\n" + kRows + "@x\n", "@100\n"s}) {
    EXPECT_NE(Convert(movie).error, "");
    EXPECT_EQ(test_support::OpenDescriptorCount(), before) << movie;
  }
}

TEST(ConvertBlmFile, AReadOnlyMovieConverts) {
  test_support::TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  const std::string movie = folder / "read-only.blm";
  const std::string frames = folder / "frames.bin";
  test_support::WriteFile(movie, "@100\n" + kRows);
  std::filesystem::permissions(movie, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
  ConversionRun run(test_support::TestFileSystem(), test_support::TestRunSettings().ioBatchSize);
  run.Output().Open(frames);
  {
    const test_support::AsOrdinaryUser user;
    // Where the movie can still be opened for writing (root that cannot give
    // up its rights, wine running as root), it is no read-only movie.
    if (std::FILE* writable = std::fopen(movie.c_str(), "r+b")) {
      std::fclose(writable);
      run.Output().Close();
      GTEST_SKIP() << "a read-only file can be opened for writing here, so a read-only movie cannot be made";
    }
    try {
      ConvertBlmFile(run, movie);
    } catch (const ConversionError& error) {
      ADD_FAILURE() << error.Message();
      run.Output().Abandon();
    }
  }
  run.Output().Close();
  EXPECT_EQ(test_support::ReadFile(frames), RowsFrame(5));
}

}  // namespace
}  // namespace varnolux
