// Pictures made into frames: exact greys, each fit on odd sizes, dithering,
// the composition of a GIF's pictures and their delays in whole ticks.
#include <gtest/gtest.h>

#include <numeric>

#include "frames/file_error.h"
#include "frames/memory_source.h"
#include "frames/picture_decoders.h"
#include "tests/support/picture_support.h"

namespace varnolux {
namespace {

using frames::Dither;
using frames::Fit;
using frames::PictureOptions;
using frames::Resample;
using test_support::Colour;
using test_support::GifPicture;
using test_support::GreyOfLevel;
using test_support::GreyPng;
using test_support::MakeGif;
using test_support::MakePng;

// One decoded record: its duration in ticks, and its kRows × kColumns levels in row-major order.
struct Frame {
  int ticks;
  std::vector<int> levels;  // row by row, 8 rows of 18
};

// Feeds the picture through a MemorySource in small reads and splits the returned records one by
// one. Each record's first two bytes become ticks through TicksFromBytes. Its levels are gathered
// after kTickBytes through PixelIndex into row-major order, so they can be compared with Levels.
std::vector<Frame> FramesOf(const std::string& picture, const PictureOptions& options = {}) {
  const std::vector<std::uint8_t> bytes(picture.begin(), picture.end());
  frames::MemorySource source(bytes, 7);  // a few bytes a read, as a pipe may give
  const std::vector<std::uint8_t> records = frames::FramesOfPicture(source, options);
  // A trailing partial record is flagged here. The loop below skips it, because it stops once
  // fewer than kRecordBytes remain.
  EXPECT_EQ(records.size() % kRecordBytes, 0u);
  std::vector<Frame> result;
  for (std::size_t at = 0; at + kRecordBytes <= records.size(); at += kRecordBytes) {
    Frame frame{TicksFromBytes(records[at], records[at + 1]), {}};
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) frame.levels.push_back(records[at + kTickBytes + PixelIndex(c, r)]);
    result.push_back(frame);
  }
  return result;
}

// Builds the expected levels in the same row-major order FramesOf produces.
std::vector<int> Levels(const std::function<int(int c, int r)>& level) {
  std::vector<int> levels;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) levels.push_back(level(c, r));
  return levels;
}

// Diagonal stripes through all eight levels. For example, c = 5, r = 3 gives 11 % 8 = 3.
int LevelAt(int c, int r) { return (c + 2 * r) % 8; }

// A palette of the eight greys, index = level, padded to 16.
std::vector<Colour> GreyPalette() {
  std::vector<Colour> palette;
  for (int level = 0; level < 16; ++level) {
    // Indices 8 to 15 repeat the grey of level 7, so an index such as 9, the transparent index in
    // a later test, is still a valid palette entry.
    const std::uint8_t g = GreyOfLevel(std::min(level, 7));
    palette.push_back({g, g, g});
  }
  return palette;
}

// Fills the whole screen at the given scale. Pixel (x, y) takes the level of cell (x / scale, y /
// scale), so at scale 2, pixel (5, 3) takes cell (2, 1). Fields after delay keep their defaults.
GifPicture FullPicture(int scale, int delay, const std::function<int(int c, int r)>& level) {
  GifPicture picture{0, 0, kColumns * scale, kRows * scale, {}, delay};
  for (int y = 0; y < kRows * scale; ++y)
    for (int x = 0; x < kColumns * scale; ++x)
      picture.indices.push_back(static_cast<std::uint8_t>(level(x / scale, y / scale)));
  return picture;
}

TEST(FramesPictureInput, TheGreyOfEachLevelGivesThatLevelInEveryKindOfPictureAtScalesOneAndTwo) {
  for (const int scale : {1, 2}) {
    const int w = kColumns * scale, h = kRows * scale;
    auto level = [scale](int x, int y) { return LevelAt(x / scale, y / scale); };
    // The same image is laid out for each PNG colour type: grey, RGB, grey with opaque alpha
    // (255), RGBA, and palette indices.
    std::vector<std::uint8_t> grey, rgb, greyAlpha, rgba, indexed;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint8_t g = GreyOfLevel(level(x, y));
        grey.push_back(g);
        rgb.insert(rgb.end(), {g, g, g});
        greyAlpha.insert(greyAlpha.end(), {g, 255});
        rgba.insert(rgba.end(), {g, g, g, 255});
        indexed.push_back(static_cast<std::uint8_t>(level(x, y)));
      }
    }
    GifPicture interlaced = FullPicture(scale, 0, LevelAt);
    interlaced.interlaced = true;
    const struct {
      std::string label;
      std::string picture;
    } cases[] = {
        {"grey PNG", MakePng(w, h, 0, grey)},
        {"RGB PNG", MakePng(w, h, 2, rgb)},
        {"grey and alpha PNG", MakePng(w, h, 4, greyAlpha)},
        {"RGBA PNG", MakePng(w, h, 6, rgba)},
        {"palette PNG", MakePng(w, h, 3, indexed, GreyPalette())},
        {"interlaced PNG", MakePng(w, h, 0, grey, {}, true)},
        {"GIF", MakeGif(w, h, GreyPalette(), {FullPicture(scale, 0, LevelAt)})},
        {"interlaced GIF", MakeGif(w, h, GreyPalette(), {interlaced})},
    };
    for (const auto& c : cases) {
      // Every pixel is already an exact level's grey, so there is no error for a dither to spread.
      // All six resample and dither combinations must therefore give the same frame.
      for (const Resample resample : {Resample::kNearest, Resample::kArea}) {
        for (const Dither dither : {Dither::kNone, Dither::kOrdered, Dither::kDiffusion}) {
          SCOPED_TRACE(c.label + " at scale " + std::to_string(scale) + ", resample " +
                       std::to_string(static_cast<int>(resample)) + ", dither " +
                       std::to_string(static_cast<int>(dither)));
          PictureOptions options;
          options.resample = resample;
          options.dither = dither;
          const std::vector<Frame> got = FramesOf(c.picture, options);
          ASSERT_EQ(got.size(), 1u);
          EXPECT_EQ(got[0].levels, Levels(LevelAt));
          EXPECT_EQ(got[0].ticks, 50) << "a still picture lasts 1000 ms";
        }
      }
      // Inverting maps each level L to 7 - L.
      PictureOptions inverted;
      inverted.invert = true;
      EXPECT_EQ(FramesOf(c.picture, inverted)[0].levels,
                Levels([](int col, int r) { return 7 - LevelAt(col, r); }))
          << c.label;
    }
  }
}

TEST(FramesPictureInput, ColoursBecomeTheGreyOfTheirLuminance) {
  // Pure colours: sRGB luminance 0.2126, 0.7152, 0.0722 in linear light, encoded again.
  const struct {
    Colour colour;
    int level;
  } cases[] = {
      {{255, 0, 0}, 3}, {{0, 255, 0}, 6}, {{0, 0, 255}, 2}, {{255, 255, 0}, 7}, {{128, 128, 128}, 4}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> rgb;
    // 144 pixels, all of one colour.
    for (int i = 0; i < kColumns * kRows; ++i) rgb.insert(rgb.end(), c.colour.begin(), c.colour.end());
    // For red, the linear luminance is 0.2126. Encoded back to sRGB, that is about 0.498 of full
    // scale, or 3.49 of 7 levels, which rounds to 3.
    EXPECT_EQ(FramesOf(MakePng(kColumns, kRows, 2, rgb))[0].levels, Levels([&](int, int) { return c.level; }))
        << int{c.colour[0]} << "," << int{c.colour[1]} << "," << int{c.colour[2]};
  }
}

TEST(FramesPictureInput, EachFitPlacesAnOddSizedPictureAsItSays) {
  // 6 x 4, only its top row white: contain doubles it (12 x 8 between bars of
  // 3), cover triples it and keeps its middle, stretch makes it 3 x 2 a pixel.
  const std::string topRow = GreyPng(6, 4, [](int, int y) { return y == 0 ? 255 : 0; });
  // 27 x 8 white: contain makes it 18 x 5 1/3, the rows at its edges partly covered.
  const std::string wide = GreyPng(27, 8, [](int, int) { return 255; });
  // 5 x 3 white, nearest: 13 1/3 x 8 between bars.
  const std::string small = GreyPng(5, 3, [](int, int) { return 255; });
  // Worked cases. For top row with cover, the scale is 3, giving 18 × 12; keeping the middle 8
  // rows starts at row 2, the last row of the white top pixel, so only output row 0 is white. For
  // wide with contain, the picture spans rows 1⅓ to 6⅔, so rows 1 and 6 are two-thirds covered: 7
  // × ⅔ ≈ 4.67, which rounds to 5. For small, the picture spans columns 2⅓ to 15⅔: nearest takes
  // the centres 2.5 and 15.5, while area gives the edge columns ⅔ coverage, which is 5.
  const struct {
    std::string label;
    const std::string& picture;
    Fit fit;
    // When left empty, the program chooses the resampling itself.
    std::optional<Resample> resample;
    std::function<int(int c, int r)> level;
  } cases[] = {
      {"top row, contain",
       topRow,
       Fit::kContain,
       {},
       [](int c, int r) { return c >= 3 && c < 15 && r < 2 ? 7 : 0; }},
      {"top row, cover", topRow, Fit::kCover, {}, [](int, int r) { return r == 0 ? 7 : 0; }},
      {"top row, stretch", topRow, Fit::kStretch, {}, [](int, int r) { return r < 2 ? 7 : 0; }},
      {"wide, contain",
       wide,
       Fit::kContain,
       {},
       [](int, int r) { return r == 0 || r == 7   ? 0
                               : r == 1 || r == 6 ? 5
                                                  : 7; }},
      {"wide, cover", wide, Fit::kCover, {}, [](int, int) { return 7; }},
      {"wide, stretch", wide, Fit::kStretch, {}, [](int, int) { return 7; }},
      {"small, contain, nearest", small, Fit::kContain, Resample::kNearest,
       [](int c, int) { return c >= 2 && c <= 15 ? 7 : 0; }},
      {"small, contain, area", small, Fit::kContain, Resample::kArea,
       [](int c, int) { return c == 2 || c == 15 ? 5
                               : c > 2 && c < 15 ? 7
                                                 : 0; }},
      {"small, cover", small, Fit::kCover, {}, [](int, int) { return 7; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PictureOptions options;
    options.fit = c.fit;
    options.resample = c.resample;
    EXPECT_EQ(FramesOf(c.picture, options)[0].levels, Levels(c.level));
  }
}

TEST(FramesPictureInput, PixelArtStaysSharpAndAPhotoIsAveraged) {
  // A checkerboard of single pixels at 36 x 16: nearest (the default for a
  // whole multiple) keeps one of each 2 x 2, area blends them to the middle grey.
  const std::string board = GreyPng(36, 16, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
  // 36 × 16 is exactly twice the frame size. Nearest keeps the pixel at each even x and y, where x
  // + y is even, so the result is 0.
  EXPECT_EQ(FramesOf(board)[0].levels, Levels([](int, int) { return 0; }));
  PictureOptions area;
  area.resample = Resample::kArea;
  EXPECT_EQ(FramesOf(board, area)[0].levels, Levels([](int, int) { return 4; }))
      << "127.5 of 255 is 3.5 levels";
}

// Flat grey 128 over all 144 pixels: rounding 3.51 levels gives 4 everywhere, while a dither must
// use both 3 and 4.
TEST(FramesPictureInput, DitheringSpreadsAGreyBetweenTwoLevelsOverTheFrame) {
  // Grey 128 is 3.51 levels: plain rounding gives 4 everywhere.
  const std::string flat = GreyPng(kColumns, kRows, [](int, int) { return 128; });
  for (const Dither dither : {Dither::kNone, Dither::kOrdered, Dither::kDiffusion}) {
    PictureOptions options;
    options.dither = dither;
    const std::vector<int> levels = FramesOf(flat, options)[0].levels;
    const int sum = std::accumulate(levels.begin(), levels.end(), 0);
    const int threes = static_cast<int>(std::count(levels.begin(), levels.end(), 3));
    const int fours = static_cast<int>(std::count(levels.begin(), levels.end(), 4));
    SCOPED_TRACE(static_cast<int>(dither));
    EXPECT_EQ(threes + fours, 144) << "only the two levels beside the grey";
    if (dither == Dither::kNone) {
      EXPECT_EQ(fours, 144);
    } else if (dither == Dither::kOrdered) {
      EXPECT_EQ(fours, 72) << "the half of the threshold map at or above 0.49";
    } else {
      // 144 × 128 × 7 / 255 ≈ 505.98, so diffusion must keep the frame's total level within 2 of
      // that.
      EXPECT_NEAR(sum, 144 * 128 * 7 / 255.0, 2.0) << "the mean is kept";
      EXPECT_GT(threes, 0);
    }
  }
}

// 50 ticks last 1000 ms, so one tick is 20 ms. The running total is what gets rounded. For {3, 3,
// 3, 3}, the totals 1.5, 3, 4.5 and 6 round to 2, 3, 5 and 6, giving 2, 1, 2, 1.
TEST(FramesPictureInput, DelaysBecomeWholeTicksWithTheRoundingCarried) {
  const struct {
    std::vector<int> delays;  // hundredths of a second
    std::vector<int> ticks;
  } cases[] = {
      // 0 and 1 are played as 100 ms; 30 ms and 70 ms are 1.5 and 3.5 ticks.
      {{0, 1, 2, 3, 7}, {5, 5, 1, 2, 3}},
      {{3, 3, 3, 3}, {2, 1, 2, 1}},
      {{7, 7}, {4, 3}},
      {{10, 200}, {5, 100}},
      // 655.35 s, longer than a movie's frame can last (32767.5 ticks, rounded up):
      // the same picture again for the rest.
      {{65535, 2}, {3276, 3276, 3276, 3276, 3276, 3276, 3276, 3276, 3276, 3276, 8, 1}},
  };
  for (const auto& c : cases) {
    std::vector<GifPicture> pictures;
    // Every picture is flat level 3; only its delay varies.
    for (const int delay : c.delays) pictures.push_back(FullPicture(1, delay, [](int, int) { return 3; }));
    std::vector<int> ticks;
    for (const Frame& frame : FramesOf(MakeGif(kColumns, kRows, GreyPalette(), pictures)))
      ticks.push_back(frame.ticks);
    EXPECT_EQ(ticks, c.ticks) << testing::PrintToString(c.delays);
  }
}

TEST(FramesPictureInput, AStillPictureLastsTheDurationAsked) {
  const std::string png = GreyPng(kColumns, kRows, [](int, int) { return 0; });
  const std::string oneFrameGif = MakeGif(kColumns, kRows, GreyPalette(), {FullPicture(1, 7, LevelAt)});
  const struct {
    std::uint32_t milliseconds;
    std::vector<int> ticks;
  } cases[] = {{1000, {50}}, {30, {2}}, {10, {1}}, {1, {1}}, {70000, {3276, 224}}};
  for (const auto& c : cases) {
    for (const std::string* picture : {&png, &oneFrameGif}) {
      PictureOptions options;
      options.stillMilliseconds = c.milliseconds;
      std::vector<int> ticks;
      for (const Frame& frame : FramesOf(*picture, options)) ticks.push_back(frame.ticks);
      EXPECT_EQ(ticks, c.ticks) << c.milliseconds << " ms";
    }
  }
}

// Under GIF disposal, 0 and 1 leave the block in place, 2 restores the background (dark here), and
// 3 restores what picture 0 showed.
TEST(FramesPictureInput, AGifPictureSmallerThanTheScreenLeavesWhatItsDisposalSays) {
  // Picture 0 fills the screen at level 2; picture 1, 4 x 2 at (2, 3), is at
  // level 7 with the disposal under test; picture 2, one pixel at (0, 0) of
  // level 5, shows what picture 1 left behind.
  auto inBlock = [](int c, int r) { return c >= 2 && c < 6 && r >= 3 && r < 5; };
  const struct {
    int disposal;
    int blockAfter;  // the level of picture 1's place in picture 2
  } cases[] = {{0, 7}, {1, 7}, {2, 0}, {3, 2}};
  for (const auto& c : cases) {
    const GifPicture base = FullPicture(1, 10, [](int, int) { return 2; });
    // A 4 × 2 block at (2, 3) of index 7, with the disposal under test as the seventh field.
    const GifPicture block{2, 3, 4, 2, std::vector<std::uint8_t>(8, 7), 10, c.disposal};
    const GifPicture dot{0, 0, 1, 1, {5}, 10};
    const std::vector<Frame> got = FramesOf(MakeGif(kColumns, kRows, GreyPalette(), {base, block, dot}));
    ASSERT_EQ(got.size(), 3u);
    SCOPED_TRACE("disposal " + std::to_string(c.disposal));
    EXPECT_EQ(got[1].levels, Levels([&](int col, int r) { return inBlock(col, r) ? 7 : 2; }));
    EXPECT_EQ(got[2].levels, Levels([&](int col, int r) {
                return col == 0 && r == 0 ? 5 : inBlock(col, r) ? c.blockAfter : 2;
              }));
  }
}

TEST(FramesPictureInput, TransparentPixelsShowWhatIsBehindOrDark) {
  // Picture 0: level 6, with index 9 transparent in column 0; picture 1:
  // level 1, transparent in every even column.
  const GifPicture first{0, 0, kColumns, kRows, {}, 10, 0, 9};
  GifPicture firstFilled = first;
  GifPicture second = first;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      firstFilled.indices.push_back(c == 0 ? 9 : 6);
      second.indices.push_back(c % 2 == 0 ? 9 : 1);
    }
  }
  const std::string gif = MakeGif(kColumns, kRows, GreyPalette(), {firstFilled, second});
  const std::vector<Frame> got = FramesOf(gif);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].levels, Levels([](int c, int) { return c == 0 ? 0 : 6; })) << "nothing behind: dark";
  // Picture 1's even columns show picture 0 through them: 6, except column 0, which was already
  // transparent and stays dark.
  EXPECT_EQ(got[1].levels, Levels([](int c, int) { return c % 2 ? 1 : c == 0 ? 0 : 6; }));
  PictureOptions inverted;
  inverted.invert = true;
  EXPECT_EQ(FramesOf(gif, inverted)[0].levels, Levels([](int c, int) { return c == 0 ? 0 : 1; }))
      << "inverting turns the picture, not what is not there";

  // A PNG's alpha darkens: fully transparent white is dark, half of it the middle.
  std::vector<std::uint8_t> greyAlpha;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      greyAlpha.insert(greyAlpha.end(), {255, static_cast<std::uint8_t>(c == 0 ? 0 : c == 1 ? 128 : 255)});
  EXPECT_EQ(FramesOf(MakePng(kColumns, kRows, 4, greyAlpha))[0].levels, Levels([](int c, int) {
              return c == 0 ? 0 : c == 1 ? 4 : 7;
            }));
}

TEST(FramesPictureInput, AGifPictureWithoutAControlBlockIsShownForATenthOfASecond) {
  // This picture's delay of 50 is left out of the GIF along with its control block. The frame
  // therefore lasts 100 ms, 5 ticks, while the second picture's 40 ms gives 2.
  GifPicture picture = FullPicture(1, 50, LevelAt);
  picture.withControl = false;
  GifPicture second = FullPicture(1, 4, LevelAt);
  const std::vector<Frame> got = FramesOf(MakeGif(kColumns, kRows, GreyPalette(), {picture, second}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ticks, 5);
  EXPECT_EQ(got[1].ticks, 2);
}

}  // namespace
}  // namespace varnolux
