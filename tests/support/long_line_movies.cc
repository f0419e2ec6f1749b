/*
 * Supplies movies whose text holds a long run of NUL bytes between a before part and an after
 * part, each paired with the records and messages a conversion is expected to give.
 * WriteLongLineMovie writes the before text, grows the file by the run and appends the after text.
 * The same runLength must go to both functions, since several expected messages are built from it.
 */
#include "tests/support/long_line_movies.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace varnolux::test_support {
namespace {

// A frame record from its rows, one digit a pixel value.
Bytes Record(std::uint16_t ticks, const std::array<std::string, 8>& rows) {
  // Each pixel sits at 8 times its column plus its row, column by column; row 0, column 17 lands
  // at index 136.
  std::vector<std::uint8_t> pixels(144, 0);
  for (std::size_t row = 0; row < 8; ++row)
    for (std::size_t column = 0; column < 18; ++column)
      pixels[8 * column + row] = static_cast<std::uint8_t>(rows[row][column] - '0');
  return FrameRecord(ticks, pixels);
}

std::array<std::string, 8> Rows(const std::string& first, const std::string& others) {
  std::array<std::string, 8> rows;
  // Every row is the others text, then row 0 is replaced by first.
  rows.fill(others);
  rows[0] = first;
  return rows;
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

const std::string kZeros(18, '0');
const std::string kOnes(18, '1');
// A BLM frame of 100 ms whose top row has its two end pixels lit.
const std::string kBlmFrame = "@100\n100000000000000001\n" + Repeated(kZeros + "\n", 7);
const Bytes kBlmRecord = Record(5, Rows("700000000000000007", kZeros));
const std::string kBmlRow = "<row>" + kOnes + "</row>\n";
// A BML movie's start at depth 3, with a frame of 60 ms whose pixels are all 1.
const std::string kBmlStart =
    "<blm bits=\"3\">\n<frame duration=\"60\">\n" + Repeated(kBmlRow, 8) + "</frame>\n";
const Bytes kOnesRecord = Record(3, Rows(kOnes, kOnes));

}  // namespace

std::vector<LongLineMovie> LongLineMovies(std::uint64_t runLength) {
  // The run length as text, for messages that quote it.
  const std::string run = std::to_string(runLength);
  // A case that fails with one error on the given line.
  const auto failing = [](std::size_t line, const std::string& message) {
    return std::vector<Told>{{line, "error", message}};
  };
  const std::string notInteger = " ist kein g\xc3\xbcltiger Integerwert";
  // The long_row.blm warning follows from the run: with a run of 100, it expects 102 characters
  // with 84 after the 18th ignored.
  return {
      {"nul_line.blm", kBlmFrame, "\n" + kBlmFrame, Concat({kBlmRecord, kBlmRecord}), {}, ""},
      {"letters_after_at.blm", kBlmFrame + "@abc", "x\n" + kBlmFrame, kBlmRecord,
       failing(10, "'ABC'" + notInteger), "'ABC'" + notInteger},
      {"blanks_in_frame_tag.bml",
       kBmlStart + "<frame",
       " duration=\"40\">\n" + Repeated(kBmlRow, 8) + "</frame>\n</blm>\n",
       Concat({kOnesRecord, Record(2, Rows(kOnes, kOnes))}),
       {},
       ""},
      {"failing_value_after_blanks.bml", kBmlStart + "<frame", " duration=\"4x0\">\n" + Repeated(kBmlRow, 8),
       kOnesRecord, failing(12, "'4X0'" + notInteger), "'4X0'" + notInteger},
      {"value_cut_by_blanks.bml", kBmlStart + "<frame duration=\"12", "\">\n" + Repeated(kBmlRow, 8),
       kOnesRecord, failing(12, "''" + notInteger), "''" + notInteger},
      {"value_with_blanks.bml",
       kBmlStart + "<frame duration=\"12" + std::string(100, '\0') + "\"",
       "x\n" + Repeated(kBmlRow, 8),
       Concat({kOnesRecord, Record(0, Rows(kOnes, kOnes))}),
       {{12, "warning", "duration 12 ms is below 20 ms: written as 0 ticks (0 ms)"}},
       ""},
      {"bits_after_blanks.bml",
       "<blm\r\r\r",
       " bits=\"2\">\n<frame duration=\"60\">\n" + Repeated(kBmlRow, 8),
       Record(3, Rows(std::string(18, '2'), std::string(18, '2'))),
       {},
       ""},
      {"long_row_text.bml",
       "<blm bits=\"3\">\n<frame duration=\"60\">\n<row>123",
       "</row>\n" + Repeated(kBmlRow, 7),
       Record(3, Rows("123000000000000000", kOnes)),
       {},
       ""},
      {"long_row.blm",
       "@100\n1",
       "\r1\r\n" + Repeated(kZeros + "\n", 7),
       Record(5, Rows(std::string(18, '7'), kZeros)),
       {{2, "warning",
         "row has " + std::to_string(runLength + 2) + " characters, 18 expected: the " +
             std::to_string(runLength - 16) + " after the 18th are ignored"}},
       ""},
      {"indented_row.blm",
       "@100\n",
       "101\n" + Repeated(kZeros + "\n", 7),
       Record(5, Rows("707000000000000000", kZeros)),
       {{2, "warning",
         "row begins with " + run + " blank or control characters, which trimming removes: its pixels move " +
             run + " columns left"},
        {2, "warning", "row has only 3 of 18 characters: the last 15 pixels are dark"}},
       ""},
      {"names_twice.bml",
       "<blm bits=\"3\">\n<frame",
       "duration=\"80\" duration=\"20\">\n" + Repeated(kBmlRow, 8),
       Record(4, Rows(kOnes, kOnes)),
       {},
       ""},
  };
}

void WriteLongLineMovie(const std::string& path, const LongLineMovie& movie, std::uint64_t runLength) {
  {
    // The stream closes at the end of this scope, flushing the before text before the resize.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << movie.before;
    // A failed write throws rather than leaving a movie of the wrong shape.
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  // Growing the file makes the run: NUL bytes that need no room on disk.
  std::filesystem::resize_file(path, movie.before.size() + runLength);
  // Append mode puts the after text past the run, at the grown end of the file.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << movie.after;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace varnolux::test_support
