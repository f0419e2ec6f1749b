// The frames library's own pieces, in the process, where a fault could hide
// behind the program: the argument parser, the picture fitter, and the bytes
// that the BML, GIF and PNG writers put in a file.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frames/bml_writer.h"
#include "frames/commands/command_line.h"
#include "frames/file_error.h"
#include "frames/files.h"
#include "frames/frame_reader.h"
#include "frames/gif_writer.h"
#include "frames/lamp_picture.h"
#include "frames/memory_sink.h"
#include "frames/picture_fit.h"
#include "frames/png_writer.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using frames::Arguments;
using frames::OptionSet;
using frames::ParseArguments;
using frames::Rgb;
using frames::UsageError;

using Bytes = std::vector<std::uint8_t>;

// A scratch file for a writer: what it puts into it, read back whole once
// the output is committed.
class ScratchFile {
 public:
  ScratchFile() : path_(folder_ / "scratch"), out_(path_) {}
  frames::BufferedOutput& get() { return out_; }
  Bytes Contents() {
    out_.Commit();
    return test_support::ReadFile(path_);
  }

 private:
  test_support::TempFolder folder_;
  std::string path_;
  frames::BufferedOutput out_;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes BigEndian32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// ---- The argument parser ----

const OptionSet kOptions{.flags = {"--all", "-W"}, .valued = {"--frame", "--as"}, .operands = 1};

std::vector<std::string_view> Words(std::initializer_list<std::string_view> words) { return words; }

TEST(FramesLibraryArguments, OptionsAndOperandsInAnyOrder) {
  const Arguments parsed = ParseArguments(Words({"--frame", "3", "in.bin", "-W", "--as=blm"}), kOptions);
  EXPECT_EQ(parsed.operands, std::vector<std::string>{"in.bin"});
  EXPECT_TRUE(parsed.Has("-W"));
  EXPECT_FALSE(parsed.Has("--all"));
  EXPECT_EQ(parsed.values.at("--frame"), "3");
  EXPECT_EQ(parsed.values.at("--as"), "blm");
  // "-" is standard input, an operand; after "--" every word is one.
  EXPECT_EQ(ParseArguments(Words({"-"}), kOptions).operands, std::vector<std::string>{"-"});
  EXPECT_EQ(ParseArguments(Words({"--", "--all"}), kOptions).operands, std::vector<std::string>{"--all"});
  // A value may itself begin with '-', and an empty one is a value.
  EXPECT_EQ(ParseArguments(Words({"--as", "-W", "x"}), kOptions).values.at("--as"), "-W");
  EXPECT_EQ(ParseArguments(Words({"--as=", "x"}), kOptions).values.at("--as"), "");
}

TEST(FramesLibraryArguments, WrongUsageIsToldInWords) {
  const struct {
    std::vector<std::string_view> words;
    std::string message;
  } cases[] = {
      {{"--nosuch", "x"}, "unknown option '--nosuch'"},
      {{"--all=1", "x"}, "unknown option '--all=1'"},  // a flag takes no value
      {{"x", "--frame"}, "--frame needs a value"},
      {{}, "too few operands"},
      {{"x", "y"}, "too many operands"},
      {{"--", "x", "-W"}, "too many operands"},
  };
  for (const auto& c : cases) {
    try {
      ParseArguments(c.words, kOptions);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(FramesLibraryArguments, NumbersWithinTheirBounds) {
  const auto number = [](std::string_view value, std::uint64_t low, std::uint64_t high) {
    return ParseArguments(Words({"--frame", value, "x"}), kOptions).Number("--frame", low, high, 77);
  };
  EXPECT_EQ(ParseArguments(Words({"x"}), kOptions).Number("--frame", 1, 9, 77), 77u);
  EXPECT_EQ(number("1", 1, 9), 1u);
  EXPECT_EQ(number("9", 1, 9), 9u);
  EXPECT_EQ(number("18446744073709551615", 0, UINT64_MAX), UINT64_MAX);
  const struct {
    std::string_view value;
    std::uint64_t high;
    std::string message;
  } wrong[] = {
      {"0", 9, "--frame takes a whole number from 1 to 9, not '0'"},
      {"10", 9, "--frame takes a whole number from 1 to 9, not '10'"},
      {"", 9, "--frame takes a whole number from 1 to 9, not ''"},
      {"+3", 9, "--frame takes a whole number from 1 to 9, not '+3'"},
      {"3x", 9, "--frame takes a whole number from 1 to 9, not '3x'"},
      {"-1", UINT64_MAX, "--frame takes a whole number of 1 or more, not '-1'"},
      {"18446744073709551616", UINT64_MAX,
       "--frame takes a whole number of 1 or more, not '18446744073709551616'"},
  };
  for (const auto& c : wrong) {
    try {
      number(c.value, 1, c.high);
      ADD_FAILURE() << "no error for '" << c.value << "'";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(FramesLibraryArguments, OptionsThatExcludeEachOther) {
  const Arguments both = ParseArguments(Words({"--all", "--frame=2", "x"}), kOptions);
  EXPECT_THROW(frames::RefuseTogether(both, "--all", "--frame"), UsageError);
  const Arguments one = ParseArguments(Words({"--all", "x"}), kOptions);
  EXPECT_NO_THROW(frames::RefuseTogether(one, "--all", "--frame"));
}

// ---- The picture fitter ----

// A picture of width x height whose grey is given by pixel(x, y), fitted.
template <typename Pixel>
frames::FrameGreys Fit(std::uint32_t width, std::uint32_t height, frames::PictureOptions options,
                       Pixel pixel) {
  frames::PictureFitter fitter(width, height, options);
  std::vector<float> row(width);
  for (std::uint32_t y = 0; y < height; ++y) {
    if (!fitter.Wants(y)) continue;
    for (std::uint32_t x = 0; x < width; ++x) row[x] = pixel(x, y);
    fitter.AddRow(y, row);
  }
  return fitter.Take();
}

TEST(FramesLibraryPictureFit, WholeMultiplesKeepTheirPixels) {
  // 36 x 16 is twice the display: nearest takes one pixel of each 2 x 2, area their mean.
  const auto grey = [](std::uint32_t x, std::uint32_t y) {
    return static_cast<float>((x / 2 + 3 * (y / 2)) * 5);
  };
  for (const frames::Resample resample : {frames::Resample::kNearest, frames::Resample::kArea}) {
    frames::PictureOptions options;
    options.resample = resample;
    const frames::FrameGreys greys = Fit(36, 16, options, grey);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        EXPECT_FLOAT_EQ(greys[PixelIndex(column, row)], static_cast<float>((column + 3 * row) * 5))
            << "column " << column << ", row " << row;
  }
}

TEST(FramesLibraryPictureFit, ContainLeavesDarkBarsAndCoverCutsTheMiddle) {
  // A white picture 9 x 8: contained, it fills the middle 9 columns of 18 (nearest,
  // unscaled); covered, it fills them all; stretched too.
  const auto white = [](std::uint32_t, std::uint32_t) { return 255.0f; };
  frames::PictureOptions options;
  options.resample = frames::Resample::kNearest;
  const frames::FrameGreys contained = Fit(9, 8, options, white);
  for (int column = 0; column < kColumns; ++column) {
    const bool lit = column >= 4 && column < 13;
    EXPECT_FLOAT_EQ(contained[PixelIndex(column, 3)], lit ? 255.0f : 0.0f) << "column " << column;
  }
  for (const frames::Fit fit : {frames::Fit::kCover, frames::Fit::kStretch}) {
    options.fit = fit;
    const frames::FrameGreys filled = Fit(9, 8, options, white);
    for (const float grey : filled) EXPECT_FLOAT_EQ(grey, 255.0f);
  }
}

TEST(FramesLibraryPictureFit, LevelsRoundSevenSteps) {
  frames::FrameGreys greys{};
  const float given[] = {0, 18, 19, 127, 128, 236, 237, 255};
  const std::uint8_t levels[] = {0, 0, 1, 3, 4, 6, 7, 7};
  for (std::size_t i = 0; i < std::size(given); ++i) greys[i] = given[i];
  const auto got = frames::LevelsOf(greys, frames::Dither::kNone);
  for (std::size_t i = 0; i < std::size(given); ++i) EXPECT_EQ(got[i], levels[i]) << "grey " << given[i];
}

// ---- The writers ----

frames::FrameRecord RecordOf(std::uint16_t ticks, std::uint8_t (*pixel)(int column, int row)) {
  frames::FrameRecord record;
  record.ticks = ticks;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      record.pixels[PixelIndex(column, row)] = pixel(column, row);
  return record;
}

// The same bytes whether the movie goes to a file or stays in memory, as the page keeps it.
TEST(FramesLibraryBmlWriter, WritesTheMovieByteForByte) {
  ScratchFile file;
  frames::MemorySink memory;
  for (frames::ByteSink* sink :
       {static_cast<frames::ByteSink*>(&file.get()), static_cast<frames::ByteSink*>(&memory)}) {
    frames::BmlWriter bml(*sink);
    bml.Add(RecordOf(3, [](int column, int row) { return static_cast<std::uint8_t>((column + row) % 8); }));
    bml.Close();
  }
  std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<blm width=\"18\" height=\"8\" bits=\"3\" channels=\"1\">\n"
      "  <frame duration=\"60\">\n";
  for (int row = 0; row < kRows; ++row) {
    expected += "    <row>";
    for (int column = 0; column < kColumns; ++column) expected += static_cast<char>('0' + (column + row) % 8);
    expected += "</row>\n";
  }
  expected += "  </frame>\n</blm>\n";
  const Bytes got = file.Contents();
  EXPECT_EQ(std::string(got.begin(), got.end()), expected);
  memory.Check();
  EXPECT_EQ(memory.Bytes(), expected);
}

TEST(FramesLibraryBmlWriter, RefusesWhatNoMovieGives) {
  ScratchFile file;
  frames::BmlWriter bml(file.get());
  frames::FrameRecord bright = RecordOf(1, [](int, int) -> std::uint8_t { return 0; });
  bright.index = 4;
  bright.offset = 584;
  bright.pixels[PixelIndex(2, 5)] = 8;
  try {
    bml.Add(bright);
    ADD_FAILURE() << "a pixel byte of 8 was written";
  } catch (const frames::FileError& error) {
    EXPECT_EQ(
        std::string(error.what()),
        "frame 4 (offset 584): column 2, row 5: pixel byte 8 above 7 has no digit in a movie of 3 bits");
  }
  EXPECT_NO_THROW(bml.Add(RecordOf(3276, [](int, int) -> std::uint8_t { return 7; })));
  EXPECT_THROW(bml.Add(RecordOf(3277, [](int, int) -> std::uint8_t { return 7; })), frames::FileError);
}

// Paints a picture of two pixels a row: index 0 then 1, on every row.
class TwoIndices final : public frames::RowPainter {
 public:
  void Paint(int, std::span<std::uint8_t> row) override {
    row[0] = 0;
    row[1] = 1;
  }
};

const std::vector<Rgb> kTwoColours = {{0x12, 0x34, 0x56}, {0xfe, 0xdc, 0xba}};

TEST(FramesLibraryGifWriter, WritesTheAnimationByteForByte) {
  ScratchFile file;
  TwoIndices painter;
  {
    frames::GifWriter gif(file.get(), 2, 1, kTwoColours);
    gif.AddPicture(0x0105, painter);
    gif.Close();
  }
  const Bytes expected = Concat({
      {'G', 'I', 'F', '8', '9', 'a'},
      // The screen: 2 x 1, a global table of 2 colours (0x80 | 7 << 4 | 0), background 0.
      {2, 0, 1, 0, 0xF0, 0, 0},
      {0x12, 0x34, 0x56, 0xfe, 0xdc, 0xba},
      // Looping for ever.
      {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0},
      // The picture's delay, 0x0105 hundredths, low byte first; no transparent colour.
      {0x21, 0xF9, 4, 0, 0x05, 0x01, 0xFF, 0},
      // The picture at 0, 0, 2 x 1, no table of its own.
      {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0},
      // LZW with codes of 3 bits from a minimum code size of 2: clear (4), 0, 1,
      // end (5), least significant bit first: 100 000 1|00 101 -> 0x44, 0x0A.
      {2, 2, 0x44, 0x0A, 0},
      {0x3B},
  });
  EXPECT_EQ(file.Contents(), expected);
}

Bytes Chunk(const char* type, const Bytes& data) {
  Bytes typeAndData(type, type + 4);
  typeAndData.insert(typeAndData.end(), data.begin(), data.end());
  const auto crc =
      static_cast<std::uint32_t>(crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())));
  return Concat({BigEndian32(static_cast<std::uint32_t>(data.size())), typeAndData, BigEndian32(crc)});
}

TEST(FramesLibraryPngWriter, WritesThePictureByteForByte) {
  ScratchFile file;
  TwoIndices painter;
  frames::WritePng(file.get(), 2, 3, kTwoColours, painter);
  const Bytes got = file.Contents();
  const Bytes head = Concat({
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
      // 2 x 3, 8 bits an index, a palette picture, not interlaced.
      Chunk("IHDR", Concat({BigEndian32(2), BigEndian32(3), {8, 3, 0, 0, 0}})),
      Chunk("PLTE", {0x12, 0x34, 0x56, 0xfe, 0xdc, 0xba}),
  });
  const Bytes tail = Chunk("IEND", {});
  ASSERT_GT(got.size(), head.size() + 12 + tail.size());
  EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<long>(head.size())), head);
  EXPECT_EQ(Bytes(got.end() - static_cast<long>(tail.size()), got.end()), tail);
  // One IDAT between them, whose zlib stream holds each row unfiltered: filter 0, then 0, 1.
  const Bytes idat(got.begin() + static_cast<long>(head.size()), got.end() - static_cast<long>(tail.size()));
  const std::uint32_t length =
      static_cast<std::uint32_t>(idat[0] << 24 | idat[1] << 16 | idat[2] << 8 | idat[3]);
  ASSERT_EQ(idat.size(), length + 12u);
  const Bytes compressed(idat.begin() + 8, idat.end() - 4);
  EXPECT_EQ(idat, Chunk("IDAT", compressed));
  Bytes rows(64);
  auto rowsLength = static_cast<uLongf>(rows.size());
  ASSERT_EQ(uncompress(rows.data(), &rowsLength, compressed.data(), static_cast<uLong>(compressed.size())),
            Z_OK);
  rows.resize(rowsLength);
  EXPECT_EQ(rows, (Bytes{0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace varnolux
