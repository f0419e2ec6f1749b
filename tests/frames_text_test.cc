// Text as an input: the font, UTF-8 read or refused, the frames of small
// texts exactly, the loop, the ticks; then the program: every command, the
// round trip through bml and varnolux-convert, the contact sheet of the font.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "frames/file_error.h"
#include "frames/font.h"
#include "frames/memory_source.h"
#include "frames/text_glyphs.h"
#include "frames/text_movie.h"
#include "platform/file_system.h"
#include "tests/support/frames_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using frames::FileError;
using frames::GlyphNumber;
using frames::TextMotion;
using test_support::ProcessResult;
using test_support::RunFrames;
using test_support::TempFolder;
using test_support::WriteFile;

using Record = std::array<std::uint8_t, kRecordBytes>;
// A frame drawn as 8 rows of 18 characters: "." for 0, else the level's digit.
using Art = std::vector<std::string>;

// Views the string's characters as unsigned bytes without copying, so the span is only usable
// while the string it views is alive.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The glyphs of a text read a byte per read, so that every character spans reads.
std::vector<GlyphNumber> GlyphsOf(std::string_view text, std::vector<char32_t>* missing = nullptr,
                                  std::uint64_t maxBytes = frames::kMaxTextBytes) {
  // The second argument sets the read size to one byte, so a UTF-8 character of up to four bytes
  // is always split across reads and the reader must join the pieces itself.
  frames::MemorySource source(BytesOf(text), 1);
  return frames::ReadTextGlyphs(
      source,
      [&](char32_t c) {
        // With no list given, characters the font lacks are dropped quietly; with one, each is
        // appended in the order the reader reports it.
        if (missing) missing->push_back(c);
      },
      maxBytes);
}

// Drains the movie. Next fills the record and returns false once no frame is left, so the vector
// holds every frame in playing order, each one a copy of the reused record.
std::vector<Record> FramesOf(std::string_view text, const TextMotion& motion) {
  frames::TextMovie movie(GlyphsOf(text), motion);
  std::vector<Record> records;
  for (Record record; movie.Next(record);) records.push_back(record);
  return records;
}

// The pixel levels start after the tick bytes at the front of the record, and PixelIndex gives
// each column and row its offset. Level 0 stays '.', and a level such as 7 becomes the digit '7',
// which assumes levels stay single digits.
Art ArtOf(const Record& record) {
  Art art(kRows, std::string(kColumns, '.'));
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r)
      if (const std::uint8_t level = record[kTickBytes + PixelIndex(c, r)]; level != 0)
        art[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = static_cast<char>('0' + level);
  return art;
}

// The leading line feed makes a failed comparison print every row on its own line, one above the
// other, so two pictures can be compared by eye.
std::string Shown(const Art& art) {
  std::string text = "\n";
  for (const std::string& row : art) text += row + "\n";
  return text;
}

// Only these three fields are set, so the step, the still flag and the still duration keep
// TextMotion's defaults.
TextMotion Motion(std::optional<std::uint32_t> loopGap = std::nullopt, std::uint8_t level = 7,
                  bool invert = false) {
  TextMotion motion;
  motion.loopGap = loopGap;
  motion.level = level;
  motion.invert = invert;
  return motion;
}

// Frame counts follow from the glyph widths. "I" is 3 columns wide, and the default gap of 17 dark
// columns gives 20 frames. "Hi" is 4 + 1 + 1 = 6 columns, giving 23. "a\nb" is 4 + 8 + 4 = 16
// columns, giving 33. "-" is 3 columns with a gap of 2, giving 5. The text enters one column a
// frame at column 17.
TEST(FramesText, SmallTextsGiveExactlyTheirFrames) {
  const struct {
    std::string label, text;
    TextMotion motion;
    std::size_t frames;
    Art first;
    std::size_t wholeAt;  // the first frame that shows the whole text
    Art whole, last;
  } cases[] = {
      {"I: in at the right edge, out at the left, 3 columns and 17 dark",
       "I",
       Motion(),
       20,
       {"..................", ".................7", "..................", "..................",
        "..................", "..................", ".................7", ".................."},
       2,
       {"..................", "...............777", "................7.", "................7.",
        "................7.", "................7.", "...............777", ".................."},
       {"..................", "7.................", "..................", "..................",
        "..................", "..................", "7.................", ".................."}},
      {"Hi at level 3: one dark column between the letters",
       "Hi",
       Motion(std::nullopt, 3),
       23,
       {"..................", ".................3", ".................3", ".................3",
        ".................3", ".................3", ".................3", ".................."},
       5,
       {"..................", "............3..3.3", "............3..3..", "............3333.3",
        "............3..3.3", "............3..3.3", "............3..3.3", ".................."},
       {"..................", "3.................", "..................", "3.................",
        "3.................", "3.................", "3.................", ".................."}},
      {"Hi inverted",
       "Hi",
       Motion(std::nullopt, 7, true),
       23,
       {"777777777777777777", "77777777777777777.", "77777777777777777.", "77777777777777777.",
        "77777777777777777.", "77777777777777777.", "77777777777777777.", "777777777777777777"},
       5,
       {"777777777777777777", "777777777777.77.7.", "777777777777.77.77", "777777777777....7.",
        "777777777777.77.7.", "777777777777.77.7.", "777777777777.77.7.", "777777777777777777"},
       {"777777777777777777", ".77777777777777777", "777777777777777777", ".77777777777777777",
        ".77777777777777777", ".77777777777777777", ".77777777777777777", "777777777777777777"}},
      {"- looping with a gap of 2: the display shows it again and again",
       "-",
       Motion(2),
       5,
       {"..................", "..................", "..................", "..................",
        "..777..777..777..7", "..................", "..................", ".................."},
       2,
       {"..................", "..................", "..................", "..................",
        "777..777..777..777", "..................", "..................", ".................."},
       {"..................", "..................", "..................", "..................",
        "7..777..777..777..", "..................", "..................", ".................."}},
      {"two lines: one running line, 8 dark columns between them",
       "a\nb",
       Motion(),
       33,
       {"..................", "..................", "..................", "..................",
        ".................7", ".................7", "..................", ".................."},
       15,
       {"..................", "..............7...", "..............7...", "...777........777.",
        "..7..7........7..7", "..7..7........7..7", "...777........777.", ".................."},
       {"..................", "..................", "..................", "..................",
        "7.................", "7.................", "..................", ".................."}},
  };
  // SCOPED_TRACE puts the label into any failure message, so a failing case can be told apart from
  // the others.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<Record> records = FramesOf(c.text, c.motion);
    // ASSERT rather than EXPECT, because records[c.wholeAt] and records.back() below would be out
    // of range on a short movie.
    ASSERT_EQ(records.size(), c.frames);
    EXPECT_EQ(Shown(ArtOf(records.front())), Shown(c.first));
    EXPECT_EQ(Shown(ArtOf(records[c.wholeAt])), Shown(c.whole));
    EXPECT_EQ(Shown(ArtOf(records.back())), Shown(c.last));
    // Skipped for loops, where copies of the text already fill the display at frame 0, as the "-"
    // case shows, so there is no first frame that shows the whole text. The wholeAt > 0 check also
    // keeps the index from wrapping below zero.
    if (c.wholeAt > 0 && !c.motion.loopGap) {
      EXPECT_NE(Shown(ArtOf(records[c.wholeAt - 1])), Shown(c.whole)) << "whole no sooner";
    }
  }
}

// Frame k + 1 is frame k one column to the left with one new column, the
// last frame followed by the first again: the movie loops without a seam.
TEST(FramesText, EveryMovieIsOneTurnOfASeamlessLoop) {
  // Each text is run with no gap and with gaps of 0, 1, 5, 17 and 40. These are narrower than,
  // equal to and wider than the 17 columns that are left when one column is shown.
  for (const std::string text : {"I", "Hallo Welt!", "abcdefghijklmnopqrstuvwxyz"}) {
    for (const std::optional<std::uint32_t> gap :
         {std::optional<std::uint32_t>{}, {0}, {1}, {5}, {17}, {40}}) {
      SCOPED_TRACE(text + " gap " + (gap ? std::to_string(*gap) : "none"));
      const std::vector<Record> records = FramesOf(text, Motion(gap));
      frames::TextMovie movie(GlyphsOf(text), Motion(gap));
      // A turn is the text's width plus its gap, and a missing gap counts as kColumns - 1. For "I"
      // with no gap this gives 3 + 17 = 20, matching the first test.
      ASSERT_EQ(records.size(), movie.Width() + gap.value_or(kColumns - 1));
      for (std::size_t k = 0; k < records.size(); ++k) {
        // The modulo pairs the last frame with frame 0, so the seam where the loop restarts is
        // checked like any other step.
        const Art now = ArtOf(records[k]), next = ArtOf(records[(k + 1) % records.size()]);
        // Columns 1 to 17 of frame k must equal columns 0 to 16 of frame k + 1. This means
        // everything shifted left by one, and only the rightmost column is new.
        for (int r = 0; r < kRows; ++r)
          ASSERT_EQ(now[r].substr(1), next[r].substr(0, kColumns - 1)) << "frame " << k << " row " << r;
      }
    }
  }
  // Without a gap of its own, the loop's gap is one column short of the display.
  EXPECT_EQ(FramesOf("Hallo", Motion()), FramesOf("Hallo", Motion(kColumns - 1)));
}

// Going by the cases, 60 ms is 3 ticks, so 50 ms is 2.5 ticks. The half left over is carried to
// the next frame, which gives 3, 2, 3, 2 instead of always rounding the same way. A 70 ms step
// works the same way and gives 4, 3.
TEST(FramesText, StepsAreWholeTicksWithTheRoundingCarried) {
  const struct {
    std::uint32_t step;
    std::vector<std::uint16_t> ticks;  // of the first frames
  } cases[] = {
      {60, {3, 3, 3, 3}},    {50, {3, 2, 3, 2}},
      {70, {4, 3, 4, 3}},    {10, {1, 1, 1, 1}},  // at least a tick a frame
      {60000, {3000, 3000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    TextMotion motion;
    motion.stepMilliseconds = c.step;
    const std::vector<Record> records = FramesOf("Hi", motion);
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
      // The first two bytes of a record hold its tick count, and TicksFromBytes puts them
      // together.
      const std::uint16_t ticks = TicksFromBytes(records[k][0], records[k][1]);
      // Only the first few frames have listed ticks; every frame still adds to the total.
      if (k < c.ticks.size()) {
        EXPECT_EQ(ticks, c.ticks[k]) << "frame " << k;
      }
      total += ticks;
    }
    // Skipped for steps shorter than a tick. There the floor of one tick a frame makes the total
    // run longer than the exact time, so the half-tick bound cannot hold.
    if (c.step >= kTickMilliseconds) {
      const double wanted = double(c.step) * static_cast<double>(records.size()) / kTickMilliseconds;
      // Because the rounding is carried, the error never builds up: over the whole movie the sum
      // stays within half a tick of step × frames ÷ tick length.
      EXPECT_LE(std::abs(double(total) - wanted), 0.5);
    }
  }
}

TEST(FramesText, StillTextsStandCentredEachLineAFrame) {
  TextMotion still;
  still.still = true;
  // The empty line between "Hi" and "I", and the trailing line feed, give no frame, so two lines
  // make two frames.
  std::vector<Record> records = FramesOf("Hi\n\nI\n", still);
  ASSERT_EQ(records.size(), 2u);
  // "Hi" is 6 columns wide, and (18 − 6) / 2 = 6 dark columns go on each side.
  EXPECT_EQ(ArtOf(records[0])[1], "......7..7.7......");  // 6 columns, 6 dark on either side
  // "I" leaves 15 dark columns. They cannot split evenly, so 7 go on the left and 8 on the right.
  EXPECT_EQ(ArtOf(records[1])[1], ".......777........");  // 3 columns: the odd one on the right
  // With the default still duration each frame lasts 50 ticks.
  EXPECT_EQ(TicksFromBytes(records[0][0], records[0][1]), 50);

  // Longer than one record lasts: the same frame again for the rest.
  still.stillMilliseconds = 100000;
  // The 100000 ms come to 5000 ticks, more than one record's tick field may carry. The frame is
  // therefore repeated, taking kMaxMovieTicks first and the remainder in a second record.
  records = FramesOf("I", still);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(TicksFromBytes(records[0][0], records[0][1]), frames::kMaxMovieTicks);
  EXPECT_EQ(TicksFromBytes(records[1][0], records[1][1]), 5000 - frames::kMaxMovieTicks);
  // The two records show the same picture, so the split cannot be seen on the display.
  EXPECT_EQ(ArtOf(records[0]), ArtOf(records[1]));

  // The message carries no source name; the command line adds "--text: " or the file name in front
  // of it, as the refusal test further down shows.
  try {
    FramesOf("Hi\nHallo Welt", still);
    ADD_FAILURE() << "a line wider than the display is refused";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "has the line 'Hallo Welt', 38 columns wide: --still shows at most 18");
  }
  still.stillMilliseconds = 1000;
  EXPECT_EQ(FramesOf("Hello", still).size(), 1u) << "18 columns fit";
}

TEST(FramesText, AnEmptyTextIsRefused) {
  // Nothing at all, only line breaks, and a lone byte order mark all read to no glyphs. The mark
  // at the start is dropped, as the next test shows.
  for (const std::string text : {"", "\n\r\n", "\xEF\xBB\xBF"}) {
    EXPECT_THROW(frames::TextMovie(GlyphsOf(text), TextMotion()), FileError);
  }
}

// Turns glyph numbers back into text so expectations can be written as strings. The line-gap glyph
// becomes '|' and the box glyph becomes '?'; every other glyph becomes the character it draws.
std::u32string CharactersOf(const std::vector<GlyphNumber>& glyphs) {
  std::u32string characters;
  for (const GlyphNumber glyph : glyphs)
    characters += glyph == frames::kLineGapGlyph ? U'|'
                  : glyph == frames::kBoxGlyph   ? U'?'
                                                 : frames::GlyphAt(glyph).character;
  return characters;
}

// \n, \r\n and a lone \r each end a line. Empty lines anywhere, leading and trailing included,
// leave at most one gap between lines. A tab becomes a space, a byte order mark is dropped only at
// the very start, and other spaces stay.
TEST(FramesText, LinesRunOnAsOneLine) {
  const struct {
    std::string text;
    std::u32string glyphs;  // | the gap between lines, ? the box
  } cases[] = {
      {"a\nb", U"a|b"},
      {"a\r\nb", U"a|b"},
      {"a\rb", U"a|b"},
      {"\n\na\n\n\nb\r\n\r\n", U"a|b"},
      {"a b\tc", U"a b c"},
      {"\xEF\xBB\xBF"
       "ab",
       U"ab"},
      {"a\xEF\xBB\xBF", U"a?"},  // a mark inside the text is a character like any
      {" a ", U" a "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CharactersOf(GlyphsOf(c.text)), c.glyphs);
  }
}

TEST(FramesText, Utf8IsReadOrRefusedWithTheOffsetOfItsBadByte) {
  std::vector<char32_t> missing;
  // The emoji appears twice and \x01 once; neither has a glyph, so each place they occur draws a
  // box.
  EXPECT_EQ(CharactersOf(GlyphsOf("aä€\xF0\x9F\x98\x80x\xF0\x9F\x98\x80\x01", &missing)), U"aä€?x??");
  // Each missing character is reported once however often it occurs, in the order it is first met,
  // so 0x1F600 appears only once.
  EXPECT_EQ(missing, (std::vector<char32_t>{0x1F600, 0x01})) << "told once each, in order";

  // Each message names the first byte of the bad sequence and that byte's offset from the start.
  // For "ab\xE2\x82" that is the lead byte 0xE2 at offset 2, even though the text only runs out
  // later.
  const struct {
    std::string label, bytes, message;
  } bad[] = {
      {"a byte that begins nothing", "ab\xFF", "byte 0xFF at offset 2"},
      {"a continuation byte alone", "\x80", "byte 0x80 at offset 0"},
      {"a character cut by the end", "ab\xE2\x82", "byte 0xE2 at offset 2"},
      {"a character cut by another", "a\xC3(", "byte 0xC3 at offset 1"},
      {"an overlong slash", "\xC0\xAF", "byte 0xC0 at offset 0"},
      {"an overlong three-byte form", "x\xE0\x80\x80", "byte 0xE0 at offset 1"},
      {"a surrogate", "\xED\xA0\x80", "byte 0xED at offset 0"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "byte 0xF4 at offset 0"},
      {"far on", std::string(70000, 'a') + "\xFE", "byte 0xFE at offset 70000"},
  };
  // A case that reads without throwing reaches ADD_FAILURE; a refused one must carry exactly this
  // wording.
  for (const auto& c : bad) {
    SCOPED_TRACE(c.label);
    try {
      GlyphsOf(c.bytes);
      ADD_FAILURE() << "taken";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "is not UTF-8 text (" + c.message + ")");
    }
  }
  // The byte limit is inclusive: four bytes against a limit of 4 are taken, and a fifth byte is
  // refused.
  EXPECT_THROW(GlyphsOf("abcde", nullptr, 4), FileError);
  EXPECT_NO_THROW(GlyphsOf("abcd", nullptr, 4));
}

TEST(FramesText, TheFontHasEveryPrintableAsciiCharacterAndTheWesternLetters) {
  std::u32string wanted = U"äöüÄÖÜßéèêàçñøåæ€";
  // Adds every printable ASCII character, 0x20 to 0x7E, to the Western letters above.
  for (char32_t c = 0x20; c < 0x7F; ++c) wanted += c;
  for (const char32_t c : wanted) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    const std::optional<GlyphNumber> glyph = frames::FindGlyph(c);
    ASSERT_TRUE(glyph);
    const std::vector<std::uint8_t>& columns = frames::GlyphAt(*glyph).columns;
    ASSERT_FALSE(columns.empty());
    // Ink to both edges, so that the one dark column between letters is all there is.
    if (c != U' ') {
      // Every glyph but the space needs a nonzero first and last column, so the single dark column
      // the movie puts between letters is the only space between them.
      EXPECT_TRUE(columns.front() != 0 && columns.back() != 0);
    }
  }
  // The tab has no glyph of its own; the reader turns it into a space before the font is asked.
  EXPECT_FALSE(frames::FindGlyph(U'\t'));
  // U+263A has no glyph, which the command-line test below relies on for its warning.
  EXPECT_FALSE(frames::FindGlyph(0x263A));
}

// The contact sheet in docs/ shows every glyph, and is what the program draws of it now.
TEST(FramesText, TheFontSheetInDocsShowsEveryGlyphAsDrawnNow) {
  // VARNOLUX_DOCS names the docs folder that holds the sheet; the text is read through the same
  // reader as any other input.
  const test_support::Bytes bytes = test_support::ReadFile(VARNOLUX_DOCS "/font.txt");
  const std::string text(bytes.begin(), bytes.end());
  std::set<char32_t> onSheet;
  for (const char32_t c : CharactersOf(GlyphsOf(text))) onSheet.insert(c);
  // Every glyph in the font must occur somewhere in the sheet's text, so a glyph added to the font
  // without being added to the sheet fails here.
  for (const frames::Glyph& glyph : frames::FontGlyphs())
    EXPECT_TRUE(onSheet.contains(glyph.character)) << static_cast<unsigned>(glyph.character);
  TempFolder work;
  // The program draws the sheet again and compares it byte for byte with the checked-in PNG. Any
  // change to a glyph or to the drawing therefore needs the picture redrawn as well.
  const ProcessResult drawn = RunFrames({"png", "--sheet", "--still", "--columns", "6", "--scale", "8",
                                         VARNOLUX_DOCS "/font.txt", work / "sheet.png"});
  ASSERT_EQ(drawn.exitStatus, 0) << drawn.standardError;
  EXPECT_EQ(test_support::ReadFile(work / "sheet.png"),
            test_support::ReadFile(VARNOLUX_DOCS "/font-sheet.png"))
      << "draw docs/font-sheet.png again with scripts/make-text-pictures";
}

// Each test gets a fresh temporary folder. The program runs with that folder as its working
// directory, so relative names such as "hi.txt" or "out.bml" in the arguments resolve inside it.
class FramesTextCli : public ::testing::Test {
 protected:
  TempFolder work;
  std::string Path(const std::string& name) { return work / name; }
  std::string Contents(const std::string& name) {
    const test_support::Bytes bytes = test_support::ReadFile(Path(name));
    return std::string(bytes.begin(), bytes.end());
  }
  ProcessResult Frames(const std::vector<std::string>& arguments) {
    return RunFrames(arguments, work.path().string());
  }
};

TEST_F(FramesTextCli, EveryCommandReadsATextGivenOrFromAFile) {
  const std::string text = "Hi\nthere";
  WriteFile(Path("hi.txt"), text);
  WriteFile(Path("hi.words"), text);
  // There are three ways in: --text, a .txt operand, and --as text for a name whose extension does
  // not say it is text. All three must give the same result.
  const std::vector<std::vector<std::string>> inputs{
      {"--text", text}, {"hi.txt"}, {"--as", "text", "hi.words"}};
  const struct {
    std::vector<std::string> command;  // the input goes after these
    std::string out;                   // a file it writes
  } commands[] = {
      {{"info", "--json"}, ""},
      {{"check"}, ""},
      {{"show", "--all", "--plain"}, ""},
      {{"gif", "--scale", "2"}, "out.gif"},
      {{"png", "--sheet", "--scale", "2"}, "out.png"},
      {{"bml"}, "out.bml"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command[0]);
    std::optional<ProcessResult> first;
    std::string firstOut;
    for (const std::vector<std::string>& input : inputs) {
      std::vector<std::string> arguments = c.command;
      arguments.insert(arguments.end(), input.begin(), input.end());
      // A command that writes a file takes its output name last, after the input.
      if (!c.out.empty()) arguments.push_back(c.out);
      const ProcessResult run = Frames(arguments);
      ASSERT_EQ(run.exitStatus, 0) << run.standardError;
      EXPECT_EQ(run.standardError, "");
      const std::string out = c.out.empty() ? "" : Contents(c.out);
      // The first input's run becomes the reference, and each later input must match its standard
      // output and written file byte for byte.
      if (!first) {
        first = run;
        firstOut = out;
        // check writes nothing and prints nothing on success, so only the other commands must
        // produce some output.
        if (c.command[0] != "check") {
          EXPECT_FALSE(run.standardOutput.empty() && out.empty());
        }
        continue;
      }
      // The last argument of the input, the text itself or a file name, identifies which way in
      // gave a different result.
      EXPECT_EQ(run.standardOutput, first->standardOutput) << input.back();
      EXPECT_EQ(out, firstOut) << input.back();
    }
  }
  // play wants a terminal: its test runs one on a pseudo-terminal.
}

// The frames of a text as the library makes them.
std::string LibraryFrames(const std::string& text, const TextMotion& motion) {
  // Here the source is read with MemorySource's default read size, and missing characters are
  // ignored. ReadAll gathers every byte the movie source gives, which is the reference the
  // converted frame file must equal.
  frames::MemorySource words(BytesOf(text));
  frames::TextMovieSource source(frames::ReadTextGlyphs(words, [](char32_t) {}), motion);
  const std::vector<std::uint8_t> all = frames::ReadAll(source);
  return std::string(all.begin(), all.end());
}

TEST_F(FramesTextCli, BmlOfATextConvertsBackToItsFramesByteForByte) {
  TextMotion looped = Motion(3, 5);
  TextMotion stepped = Motion(std::nullopt, 7, true);
  stepped.stepMilliseconds = 50;
  TextMotion still;
  still.still = true;
  still.stillMilliseconds = 70000;
  // The options of each case must mean the same as its motion. For example, --loop-gap 3 --level 5
  // matches Motion(3, 5), and --still --duration 70000 matches still with stillMilliseconds of
  // 70000.
  const struct {
    std::vector<std::string> options;
    std::string text;
    TextMotion motion;
  } cases[] = {
      {{"--loop-gap", "3", "--level", "5"}, "Grüße, 5 €!", looped},
      {{"--step", "50", "--invert"}, "Hi\nthere", stepped},
      {{"--still", "--duration", "70000"}, "Ok\nä", still},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> arguments{"bml", "--text", c.text};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("text.bml");
    const ProcessResult written = Frames(arguments);
    ASSERT_EQ(written.exitStatus, 0) << written.standardError;
    // The input folder is rebuilt for each case so that the converter, which takes a folder, finds
    // only this case's bml.
    std::filesystem::remove_all(Path("in"));
    std::filesystem::create_directory(Path("in"));
    std::filesystem::copy_file(Path("text.bml"), Path("in/text.bml"));
    const ProcessResult converted =
        test_support::RunProcess(VARNOLUX_CONVERT, {"in", "text.bin"}, work.path().string());
    ASSERT_EQ(converted.exitStatus, 0) << converted.standardError;
    const std::string frameFile = Contents("text.bin");
    // The frame file the converter made from the program's bml must equal the library's frames for
    // the same text and motion, byte for byte.
    EXPECT_EQ(frameFile, LibraryFrames(c.text, c.motion));
    // And the frame file gives the same movie again.
    ASSERT_EQ(Frames({"bml", "text.bin", "again.bml"}).exitStatus, 0);
    EXPECT_EQ(Contents("again.bml"), Contents("text.bml"));
  }
}

TEST_F(FramesTextCli, AMissingCharacterIsToldOnceAndBytesThatAreNotUtf8AreRefused) {
  const ProcessResult boxed = Frames({"info", "--text", "a\u263Ab\u263A\x1b"});
  EXPECT_EQ(boxed.exitStatus, 0);
  EXPECT_EQ(boxed.standardError,
            "varnolux-frames: warning: the font has no '\u263A' (U+263A): drawn as a box\n"
            "varnolux-frames: warning: the font has no '\\u001B' (U+001B): drawn as a box\n");

  // The offset is 3 because it counts "ok" and the line feed before the lone 0xC3.
  WriteFile(Path("bad.txt"), "ok\n\xC3(");
  // A file holding only a line feed is refused as holding no text to show.
  WriteFile(Path("empty.txt"), "\n");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } refused[] = {
      {{"bml", "bad.txt", "out.bml"},
       "varnolux-frames: bad.txt: is not UTF-8 text (byte 0xC3 at offset 3)\n"},
      {{"bml", "--text", "\xFF", "out.bml"},
       "varnolux-frames: --text: is not UTF-8 text (byte 0xFF at offset 0)\n"},
      {{"bml", "empty.txt", "out.bml"}, "varnolux-frames: empty.txt: holds no text to show\n"},
      {{"bml", "--still", "--text", "Hallo Welt", "out.bml"},
       "varnolux-frames: --text: has the line 'Hallo Welt', 38 columns wide: --still shows at most 18\n"},
      {{"bml", "missing.txt", "out.bml"}, ""},
  };
  // Windows hands a program its arguments as UTF-16, so that none holds bytes that are not UTF-8.
  const bool argumentsAreWide = SystemFileSystem().Separator() == '\\';
  for (const auto& c : refused) {
    SCOPED_TRACE(c.arguments[1]);
    // Where arguments arrive as UTF-16, the raw 0xFF byte cannot be passed through the command
    // line, so that case is skipped.
    if (argumentsAreWide && c.arguments[2] == "\xFF") continue;
    // Removing any earlier output makes the check below refer to this run alone.
    std::filesystem::remove(Path("out.bml"));
    const ProcessResult run = Frames(c.arguments);
    EXPECT_EQ(run.exitStatus, 1);
    if (!c.message.empty()) {
      EXPECT_EQ(run.standardError, c.message);
    }
    // A refused run leaves no output file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(Path("out.bml")));
  }
}

TEST_F(FramesTextCli, OptionsThatCannotGoTogetherAreWrongUsage) {
  // hi.txt must exist so that only the option clash is wrong in the cases that name it.
  WriteFile(Path("hi.txt"), "Hi");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"info", "--still", "--loop-gap", "2", "--text", "a"},
       "--still and --loop-gap cannot be given together"},
      {{"info", "--still", "--step", "20", "--text", "a"}, "--still and --step cannot be given together"},
      {{"info", "--as", "text", "--text", "a"}, "--text and --as cannot be given together"},
      {{"info", "--level", "0", "--text", "a"}, "--level takes a whole number from 1 to 7, not '0'"},
      {{"info", "--level", "8", "hi.txt"}, "--level takes a whole number from 1 to 7, not '8'"},
      {{"info", "--step", "0", "hi.txt"}, "--step takes a whole number from 1 to 60000, not '0'"},
      {{"info", "--text", "a", "hi.txt"}, "--text stands in place of the first operand: give one of them"},
      {{"bml", "--text", "a", "hi.txt", "out.bml"}, "--text stands in place of the first operand"},
      {{"info", "--text", "a", "hi.txt", "more"}, "too many operands"},
      {{"bml", "--text", "a"}, "too few operands"},
  };
  // Every case is a usage error: the exit status is 2 and standard output stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult run = Frames(c.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    // Only the presence of the message in standard error is checked, not the rest of what is
    // printed with it.
    EXPECT_NE(run.standardError.find(c.message), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
  }
}

}  // namespace
}  // namespace varnolux
