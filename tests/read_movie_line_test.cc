#include "conversion/read_movie_line.h"

#include "conversion/fast/line_where_it_stands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "conversion/errors.h"
#include "conversion/io_batch.h"
#include "conversion/line_indent.h"
#include "tests/support/movie_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using namespace std::string_literals;
using test_support::ScopedIoBatchSize;

struct LineRead {
  std::string line;
  bool atEnd;  // the end test right after the line
  bool operator==(const LineRead&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LineRead& read) {
  out << "{\"";
  for (const char c : read.line) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 127) {
      out << "\\x" << std::hex << static_cast<int>(code) << std::dec;
    } else {
      out << c;
    }
  }
  return out << "\", " << (read.atEnd ? "end" : "more") << "}";
}

// Reads the file as a converter does (end test, then a line) until it is at
// its end, then checks that one more read fails as reading past the end.
template <typename ReadLine>
std::vector<LineRead> ReadAllLinesWith(const std::string& path, ReadLine readLine) {
  test_support::TestConversionRun run;
  InputFile file(run.Movies(), path);
  std::vector<LineRead> lines;
  while (!file.AtEnd()) {
    std::string line(readLine(file));
    lines.push_back({std::move(line), file.AtEnd()});
  }
  try {
    readLine(file);
    ADD_FAILURE() << "a read at the end succeeded";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Number(), 100);
    EXPECT_EQ(error.Message(), "Versuch hinter dem Dateiende zu lesen");
  }
  file.Close();
  return lines;
}

// The lines by the rule, byte by byte, which the lines read where they stand
// in the indexed blocks must equal.
std::vector<LineRead> ReadAllLinesOf(const std::string& path) {
  const std::vector<LineRead> lines =
      ReadAllLinesWith(path, [](InputFile& file) { return ReadMovieLine(file); });
  EXPECT_EQ(ReadAllLinesWith(path, [](InputFile& file) { return ReadLineWhereItStands(file); }), lines)
      << "read where they stand";
  return lines;
}

std::vector<LineRead> ReadAllLines(std::string_view content) {
  test_support::TempFolder folder;
  const std::string path = folder / "movie";
  test_support::WriteFile(path, content);
  return ReadAllLinesOf(path);
}

// The lines of a file where only the last is followed by the end.
std::vector<LineRead> Lines(std::initializer_list<std::string> texts) {
  std::vector<LineRead> lines;
  for (const std::string& text : texts) lines.push_back({text, false});
  if (!lines.empty()) lines.back().atEnd = true;
  return lines;
}

struct LineCase {
  std::string content;
  std::vector<LineRead> lines;
};

const std::vector<LineCase>& LineCases() {
  static const std::vector<LineCase> cases = {
      // Line ends.
      {"", {}},
      {"a", Lines({"A"})},
      {"a\n", Lines({"A"})},
      {"a\nb", Lines({"A", "B"})},
      {"a\nb\n", Lines({"A", "B"})},
      {"a\r\nb\r\n", Lines({"A", "B"})},
      {"a\r\nb", Lines({"A", "B"})},
      {"a\rb\rc\r", Lines({"ABC"})},  // CR alone ends no line
      {"a\r", Lines({"A"})},
      {"\r", Lines({""})},
      {"x\r\ry\n", Lines({"XY"})},
      {"abcdef\r\ngh", Lines({"ABCDEF", "GH"})},
      // Empty lines.
      {"\n", Lines({""})},
      {"\n\n", Lines({"", ""})},
      {"\r\n", Lines({""})},
      {"a\n\nb\n", Lines({"A", "", "B"})},
      {"  \r\n  x  \r\n\t\n", Lines({"", "X", ""})},
      // NUL bytes are kept inside a line and trimmed at its ends.
      {"\0"s, Lines({""})},
      {"\0a\0b\0\n"s, Lines({"A\0B"s})},
      {"a\0\n\0"s, Lines({"A", ""})},
      // Trimming: codes 0-32 at both ends, nothing else.
      {" \t\x01\x1F\x20"
       "ab \x0B\x0C\n",
       Lines({"AB"})},
      {"a b\tc\n", Lines({"A B\tC"})},
      {" \r a \r ", Lines({"A"})},
      {"\x7F"
       "a\x7F",
       Lines({"\x7F"
              "A\x7F"})},
      {"\x80 a \xFF\n", Lines({"\x80 A \xFF"})},
      {" \x80\n\xA0x\xA0", Lines({"\x80", "\xA0X\xA0"})},
      {"\x21!\n", Lines({"!!"})},
      // Upper-casing: a-z only, accented bytes unchanged.
      {"`abcxyz{@[AZ\n", Lines({"`ABCXYZ{@[AZ"})},
      {"\xE4\xF6\xFC\xC3\xA4\xFF\n", Lines({"\xE4\xF6\xFC\xC3\xA4\xFF"})},
      // Lines around the block edges of small batch sizes.
      {"abcdefg\nhijklmn\nopqrstuvwxyz0123\n\n4\n",
       Lines({"ABCDEFG", "HIJKLMN", "OPQRSTUVWXYZ0123", "", "4"})},
      {"abcdef\r\n\r\nghijk\r\r\r\r\r\r\r\nl", Lines({"ABCDEF", "", "GHIJK", "L"})},
      // A lone CR, the only one of the block, at the edges of the 16-byte
      // steps and 64-byte groups of a large block.
      {std::string(15, 'x') + "\ry\n", Lines({std::string(15, 'X') + "Y"})},
      {std::string(63, 'x') + "\ry\n", Lines({std::string(63, 'X') + "Y"})},
      {std::string(64, 'x') + "\ry\n", Lines({std::string(64, 'X') + "Y"})},
      {"a\n" + std::string(125, 'x') + "\ry\r\n", Lines({"A", std::string(125, 'X') + "Y"})},
  };
  return cases;
}

TEST(ReadMovieLine, SplitsTrimsAndUpperCasesEveryLine) {
  test_support::TempFolder folder;
  const std::string path = folder / "movie";
  for (const LineCase& c : LineCases()) {
    test_support::WriteFile(path, c.content);
    // Batch sizes 1 to 9 put every block edge at every place of these short files.
    for (const std::size_t batch :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{6},
          std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{16}, kDefaultIoBatchSize}) {
      const ScopedIoBatchSize batchSize(batch);
      EXPECT_EQ(ReadAllLinesOf(path), c.lines)
          << "batch " << batch << ", content " << LineRead{c.content, false};
    }
  }
}

// Any file gives the same lines whatever the block size: random files of the
// bytes that matter, compared with one system call per byte. The longer files
// fill blocks of 64 bytes and more, which are indexed 16 bytes a step; the
// alphabet holds the neighbours of a-z, with and without the top bit.
TEST(ReadMovieLine, GivesTheSameLinesAtEveryBlockSize) {
  const char alphabet[] = {'a',  'z',  '`',  '{',  'Z',    ' ',    '\t',   '\r',
                           '\n', '\r', '\n', '\0', '\x7F', '\x80', '\xE1', '\xFF'};
  std::mt19937 random(20261216);
  test_support::TempFolder folder;
  const std::string path = folder / "movie";
  for (int file = 0; file < 200; ++file) {
    std::string content(random() % (file < 100 ? 40 : 400), ' ');
    for (char& c : content) c = alphabet[random() % std::size(alphabet)];
    test_support::WriteFile(path, content);
    std::vector<LineRead> oneByOne;
    {
      const ScopedIoBatchSize batchSize(1);
      oneByOne = ReadAllLinesOf(path);
    }
    for (const std::size_t batch :
         {std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{16}, std::size_t{63}, std::size_t{64},
          std::size_t{65}, std::size_t{130}, kDefaultIoBatchSize}) {
      const ScopedIoBatchSize batchSize(batch);
      EXPECT_EQ(ReadAllLinesOf(path), oneByOne)
          << "batch " << batch << ", content " << LineRead{content, false};
    }
  }
}

TEST(ReadMovieLine, ReadsALineLongerThanTheBlock) {
  const std::size_t length = kDefaultIoBatchSize + 100000;
  std::string longLine(length, 'q');
  longLine.front() = 'x';
  longLine.back() = 'y';
  std::string expected(length, 'Q');
  expected.front() = 'X';
  expected.back() = 'Y';
  for (const std::size_t batch : {kDefaultIoBatchSize, std::size_t{7}}) {
    const ScopedIoBatchSize batchSize(batch);
    EXPECT_EQ(ReadAllLines(" " + longLine + "\r\nnext"),
              (std::vector<LineRead>{{expected, false}, {"NEXT", true}}))
        << "batch " << batch;
    EXPECT_EQ(ReadAllLines("first\n" + longLine), (std::vector<LineRead>{{"FIRST", false}, {expected, true}}))
        << "batch " << batch;
  }
}

TEST(ReadMovieLine, FailsAtTheEndBeforeAnyEndTest) {
  test_support::TempFolder folder;
  const std::string path = folder / "empty";
  test_support::WriteFile(path, "");
  test_support::TestConversionRun run;
  InputFile file(run.Movies(), path);
  EXPECT_TRUE(file.AtEnd());
  try {
    ReadMovieLine(file);
    ADD_FAILURE() << "a read of an empty file succeeded";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Number(), 100);
    EXPECT_EQ(error.Message(), "Versuch hinter dem Dateiende zu lesen");
  }
  // The failure changes nothing: the file is still at its end and fails again.
  EXPECT_TRUE(file.AtEnd());
  EXPECT_THROW(ReadMovieLine(file), EInOutError);
}

// The end test measures the file when it is made, so bytes appended after a
// line was read (as the frame file grows when it is its own input) are read.
TEST(ReadMovieLine, ReadsWhatWasAppendedAfterTheEndTest) {
  test_support::TempFolder folder;
  const std::string path = folder / "growing";
  test_support::WriteFile(path, "a\nb");
  std::ofstream appender(path, std::ios::binary | std::ios::app);
  test_support::TestConversionRun run;
  InputFile file(run.Movies(), path);
  EXPECT_EQ(ReadMovieLine(file), "A");
  EXPECT_EQ(ReadMovieLine(file), "B");
  EXPECT_TRUE(file.AtEnd());
  appender << "c\nd" << std::flush;
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(ReadMovieLine(file), "C");  // a line already ended stays ended
  EXPECT_EQ(ReadMovieLine(file), "D");
  EXPECT_TRUE(file.AtEnd());
  file.Close();
}

TEST(Trim, RemovesCodesUpTo32AtBothEndsOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" ", ""},
      {"\0\x01\x1F \t\r\n"s, ""},
      {" a ", "a"},
      {"\0a b\0"s, "a b"},
      {"\x7F", "\x7F"},
      {"\x80", "\x80"},
      {" \xFF ", "\xFF"},
      {"\x21", "\x21"},
      {"  x\x01y  ", "x\x01y"},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text), c.trimmed) << LineRead{c.text, false};
}

}  // namespace
}  // namespace varnolux

namespace varnolux {
namespace {

// What a rule can see of a line kept as far as the reach: its head, the
// text from the first appearance of each searched text on, its length and
// the blanks trimmed from its front.
struct ReachedView {
  std::string head;
  std::vector<std::string> afterSearched;
  std::uint64_t length = 0, indent = 0;
  bool operator==(const ReachedView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReachedView& view) {
  out << "{" << LineRead{view.head, false} << ", after";
  for (const std::string& after : view.afterSearched) out << " " << LineRead{after, false};
  return out << ", length " << view.length << ", indent " << view.indent << "}";
}

std::vector<ReachedView> ViewsOf(const std::string& path, const LineReach& reach, const LineReach& seenAs,
                                 bool whereItStands) {
  test_support::TestConversionRun run;
  InputFile file(run.Movies(), path, LetterCase::kUpper, reach);
  std::vector<ReachedView> views;
  while (!file.AtEnd()) {
    const std::string_view line = whereItStands ? ReadLineWhereItStands(file) : ReadMovieLine(file);
    ReachedView view{std::string(line.substr(0, seenAs.head)), {}, LengthOfLineJustRead(file, line), 0};
    if (!line.empty()) view.indent = IndentOfLineJustRead(file, line);
    for (const std::string_view text : seenAs.searched) {
      const auto at = line.find(text);
      view.afterSearched.push_back(
          at == std::string_view::npos ? "none" : std::string(line.substr(at, text.size() + seenAs.after)));
    }
    views.push_back(std::move(view));
  }
  file.Close();
  return views;
}

// Random long lines of the pieces that searches and trimming meet: a line
// kept as far as a reach shows every rule what the whole line shows, the
// searched texts near the head's end, beside each other and split by CR
// bytes included.
TEST(ReadMovieLine, ALineKeptAsFarAsTheReachShowsWhatTheWholeLineShows) {
  if (test_support::TestRunSettings().ioBatchSize == 1)
    GTEST_SKIP() << "the same run as in the batched suite";
  const LineReach reaches[] = {{.head = 1005, .searched = {"DURATION=", "BITS="}, .after = 201},
                               {.head = 12, .searched = {"DURATION=", "BITS="}, .after = 9},
                               {.head = 201}};
  const std::string pieces[] = {
      "duration=",          "BITS=", "\"",   "12",    "\r", " ", "\t", std::string(1, '\0'),
      std::string(40, ' '), "xyz",   "DURA", "TION=", "B",  "D"};
  std::mt19937 random(20);
  test_support::TempFolder folder;
  const std::string path = folder / "movie";
  for (int round = 0; round < 20; ++round) {
    std::string movie;
    for (int line = 0; line < 6; ++line) {
      const std::size_t length = 200 + random() % 1800;
      std::string text;
      while (text.size() < length) text += pieces[random() % std::size(pieces)];
      movie += text + (random() % 2 ? "\n" : "\r\n");
    }
    test_support::WriteFile(path, movie);
    for (const LineReach& reach : reaches) {
      for (const std::size_t batch : {std::size_t{3}, std::size_t{64}, std::size_t{500}}) {
        const ScopedIoBatchSize batchSize(batch);
        for (const bool whereItStands : {false, true}) {
          EXPECT_EQ(ViewsOf(path, reach, reach, whereItStands),
                    ViewsOf(path, LineReach{}, reach, whereItStands))
              << "round " << round << ", head " << reach.head << ", batch " << batch << ", in place "
              << whereItStands;
        }
      }
    }
  }
}

}  // namespace
}  // namespace varnolux
