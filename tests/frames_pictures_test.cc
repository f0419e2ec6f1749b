// The GIF and PNG of varnolux-frames, read back with giflib and libpng: the
// pictures, their delays, sizes and the colours of the lamps.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "frames/memory_source.h"
#include "frames/palette.h"
#include "frames/text_frame.h"
#include "tests/support/frames_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using frames::LampColour;
using frames::Rgb;
using test_support::FlatRecord;
using test_support::Record;
using test_support::RunFrames;
using test_support::TempFolder;
using test_support::WriteFile;

// A weighted sum that ranks colours by how bright they look, with green counting most; only
// comparisons between results are used, e.g. red 10, green 20, blue 30 gives 20 + 100 + 30 = 150.
int Brightness(Rgb colour) { return 2 * colour.red + 5 * colour.green + colour.blue; }

// Frames 0 to 7: every lamp at level k for k + 1 ticks; frame 8: bytes above
// 7 for 0 ticks; frame 9: longer than one GIF picture can last; frame 10: only
// the lamp of column 3, row 6 lit.
std::string TestFile() {
  std::string file;
  // Frame k here is picture k of the GIF as well, because no frame before frame 9 is split.
  for (std::uint8_t level = 0; level < 8; ++level) file += FlatRecord(level + 1, level);
  // Level byte 9 with 0 ticks: the GIF must still give it a delay of one tick, and its colour must
  // match level 7.
  file += FlatRecord(0, 9);
  // 40000 ticks are 80000 hundredths of a second, more than the 65535 that one 16-bit GIF delay
  // holds, so this frame becomes two pictures.
  file += FlatRecord(40000, 3);
  // Frame 10, but picture 11 of the GIF because of the split before it.
  file += Record(1, [](int c, int r) -> std::uint8_t { return c == 3 && r == 6 ? 7 : 0; });
  return file;
}

// Deleter for the unique_ptr below, so every way out of a test closes the GIF; the error code of
// the close is not checked.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

// Returns null when giflib cannot open the file or cannot read all of its pictures into
// SavedImages; in the second case the local unique_ptr closes the file on the way out.
Gif ReadGif(const std::string& path) {
  int error = 0;
  Gif gif(DGifOpenFileName(path.c_str(), &error));
  if (!gif || DGifSlurp(gif.get()) != GIF_OK) return nullptr;
  return gif;
}

// The colour of picture image at x, y.
Rgb GifColour(const GifFileType* gif, int image, int x, int y) {
  const SavedImage& saved = gif->SavedImages[image];
  // A picture's own colour map wins over the screen's global one.
  const ColorMapObject* map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
  // RasterBits holds one colour index per pixel, row by row, so pixel 88, 40 of a 288-wide picture
  // is index 40 * 288 + 88 = 11608.
  const GifColorType colour = map->Colors[saved.RasterBits[y * saved.ImageDesc.Width + x]];
  return {colour.Red, colour.Green, colour.Blue};
}

// Looks among the blocks before the first picture for the NETSCAPE2.0 application block; its data
// sub-block is 1 followed by a 16-bit loop count, low byte first, where 0 means repeat for ever.
bool LoopsForEver(const GifFileType* gif) {
  const SavedImage& first = gif->SavedImages[0];
  // Stopping one block early keeps the data block at i + 1 in range.
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0")
      return data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
  }
  // With no such block the GIF is shown only once.
  return false;
}

TEST(FramesGif, EveryFrameIsAPictureOfLampsShownForItsTicks) {
  TempFolder work;
  WriteFile(work / "f.bin", TestFile());
  const auto result = RunFrames({"gif", "f.bin", "out.gif"}, work.path().string());
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  // A successful run writes nothing to either stream.
  EXPECT_EQ(result.standardOutput + result.standardError, "");

  const Gif gif = ReadGif(work / "out.gif");
  ASSERT_TRUE(gif) << "giflib cannot read it";
  // 18 columns and 8 rows of lamps at 16 pixels a lamp when no scale is given.
  EXPECT_EQ(gif->SWidth, 18 * 16);
  EXPECT_EQ(gif->SHeight, 8 * 16);
  ASSERT_EQ(gif->ImageCount, 12) << "frame 9 is two pictures";
  EXPECT_TRUE(LoopsForEver(gif.get()));

  // Two hundredths of a second per tick; 0 ticks shown for one tick.
  const int expectedDelays[] = {2, 4, 6, 8, 10, 12, 14, 16, 2, 65535, 80000 - 65535, 2};
  // Picture 11 is frame 10 here, so the delays are listed per picture, not per frame.
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), i, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, expectedDelays[i]) << "picture " << i;
    // Each picture covers the whole screen, so it replaces all of the one before.
    EXPECT_EQ(gif->SavedImages[i].ImageDesc.Width, 288);
    EXPECT_EQ(gif->SavedImages[i].ImageDesc.Height, 128);
  }

  // The centre of the lamp of column 5, row 2, at 16 pixels a lamp.
  auto centre = [&](int image, int column, int row) {
    // Column 5, row 2 gives pixel 5 * 16 + 8 = 88 across and 2 * 16 + 8 = 40 down.
    return GifColour(gif.get(), image, 16 * column + 8, 16 * row + 8);
  };
  for (int level = 0; level < 8; ++level) {
    // The GIF's colours must equal the palette's lamp colours exactly, not approximately.
    EXPECT_EQ(centre(level, 5, 2), LampColour(static_cast<std::uint8_t>(level))) << "level " << level;
    if (level > 0) {
      // Each level must look strictly brighter than the one below it.
      EXPECT_GT(Brightness(centre(level, 5, 2)), Brightness(centre(level - 1, 5, 2))) << level;
    }
  }
  EXPECT_EQ(centre(8, 5, 2), centre(7, 5, 2)) << "a byte above 7 is the brightest lamp";
  // Pixel 0, 0 is the corner of the first lamp's square, outside the lamp itself.
  EXPECT_LT(Brightness(GifColour(gif.get(), 0, 0, 0)), Brightness(centre(0, 5, 2)))
      << "the background between the lamps is darker than an unlit lamp";
  // Columns across, rows down.
  EXPECT_EQ(centre(11, 3, 6), LampColour(7));
  // The swapped place stays dark, so the picture is not drawn transposed.
  EXPECT_EQ(centre(11, 6, 3), LampColour(0));
}

TEST(FramesGif, TheScaleSetsTheLampSize) {
  TempFolder work;
  // A single frame with every lamp at level 7.
  WriteFile(work / "f.bin", FlatRecord(1, 7));
  // Scale 1 puts the lamp on one pixel with no room for background, and the odd scales check the
  // centre rounding.
  for (const int scale : {1, 3, 4, 5}) {
    const auto result =
        RunFrames({"gif", "--scale", std::to_string(scale), "f.bin", "out.gif"}, work.path().string());
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const Gif gif = ReadGif(work / "out.gif");
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->SWidth, 18 * scale);
    EXPECT_EQ(gif->SHeight, 8 * scale);
    // The centre of the bottom-right lamp, column 17, row 7: at scale 5 this is pixel 87, 37,
    // which shows that the last lamp is not cut off.
    EXPECT_EQ(GifColour(gif.get(), 0, 17 * scale + scale / 2, 7 * scale + scale / 2), LampColour(7)) << scale;
  }
}

// A decoded picture with 3 bytes per pixel, rows packed with no padding.
struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    // The size_t casts keep the index arithmetic out of int; e.g. x 56, y 104, width 288 gives 3 *
    // 30008 = 90024.
    const std::size_t i =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool ReadPng(const std::string& path, Png& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the header is read, so that libpng converts whatever the file holds into 8-bit RGB.
  image.format = PNG_FORMAT_RGB;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for packed rows, matching At.
  if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) {
    // On success png_image_finish_read frees the image itself; only the failure path frees it
    // here.
    png_image_free(&image);
    return false;
  }
  return true;
}

TEST(FramesPng, OneFrameIsThePictureOfTheGif) {
  TempFolder work;
  WriteFile(work / "f.bin", TestFile());
  // Frame 10 is compared at the same pixels as picture 11 of the GIF test.
  const auto result = RunFrames({"png", "--frame", "10", "f.bin", "out.png"}, work.path().string());
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  Png png;
  ASSERT_TRUE(ReadPng(work / "out.png", png)) << "libpng cannot read it";
  EXPECT_EQ(png.width, 288);
  EXPECT_EQ(png.height, 128);
  EXPECT_EQ(png.At(3 * 16 + 8, 6 * 16 + 8), LampColour(7));
  EXPECT_EQ(png.At(6 * 16 + 8, 3 * 16 + 8), LampColour(0));

  const auto first = RunFrames({"png", "f.bin", "first.png"}, work.path().string());
  ASSERT_EQ(first.exitStatus, 0) << first.standardError;
  ASSERT_TRUE(ReadPng(work / "first.png", png));
  // Frame 0 has every lamp at level 0.
  EXPECT_EQ(png.At(8, 8), LampColour(0)) << "frame 0 when no frame is named";
}

TEST(FramesPng, TheSheetHoldsEveryFrameInRowsOfTheColumnsAsked) {
  TempFolder work;
  WriteFile(work / "f.bin", TestFile());
  const auto result = RunFrames({"png", "--sheet", "--columns", "4", "--scale", "6", "f.bin", "sheet.png"},
                                work.path().string());
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  Png png;
  ASSERT_TRUE(ReadPng(work / "sheet.png", png));
  // 11 frames of 108 x 48 pixels in 3 rows of 4, a gap of 3 pixels around each.
  EXPECT_EQ(png.width, 4 * 108 + 5 * 3);
  EXPECT_EQ(png.height, 3 * 48 + 4 * 3);
  auto centre = [&](int frame, int column, int row) {
    // Frame f sits in cell f % 4, f / 4, with strides of 108 + 3 and 48 + 3; e.g. frame 10, lamp
    // 3, 6 gives pixel 3 + 222 + 18 + 3 = 246 across and 3 + 102 + 36 + 3 = 144 down.
    return png.At(3 + frame % 4 * 111 + 6 * column + 3, 3 + frame / 4 * 51 + 6 * row + 3);
  };
  for (int level = 0; level < 8; ++level)
    EXPECT_EQ(centre(level, 5, 2), LampColour(static_cast<std::uint8_t>(level))) << "frame " << level;
  // A byte above 7 clamps to level 7 on the sheet as in the GIF.
  EXPECT_EQ(centre(8, 5, 2), LampColour(7));
  EXPECT_EQ(centre(10, 3, 6), LampColour(7));
  EXPECT_EQ(centre(10, 6, 3), LampColour(0));
  // Cell 11 is empty, so the long frame 9 takes only one cell on the sheet, unlike its two
  // pictures in the GIF.
  EXPECT_EQ(centre(11, 5, 2), frames::kSheetGap) << "the place after the last frame stays empty";
}

TEST(FramesPictures, AFailureLeavesNoPictureAndNoTemporaryFile) {
  TempFolder work;
  WriteFile(work / "empty.bin", "");
  WriteFile(work / "f.bin", FlatRecord(1, 7));
  // An earlier output that a failed run must leave as it is.
  WriteFile(work / "out.gif", "the picture of before");
  // A folder under a picture's name, as an output that cannot be written.
  std::filesystem::create_directory(work / "folder.png");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"gif", "empty.bin", "out.gif"}, "varnolux-frames: empty.bin: no frames to draw\n"},
      {{"png", "--sheet", "empty.bin", "out.gif"}, "varnolux-frames: empty.bin: no frames to draw\n"},
      {{"gif", "f.bin", "missing/out.gif"}, "varnolux-frames: missing/out.gif: cannot write: no such file\n"},
      {{"png", "f.bin", "folder.png"}, "varnolux-frames: folder.png: cannot write: is a folder\n"},
      {{"gif", "f.bin", "f.bin"},
       "varnolux-frames: f.bin: is the frame file being read; the picture needs a name of its own\n"},
      {{"png", "--sheet", "f.bin", "./f.bin"},
       "varnolux-frames: ./f.bin: is the frame file being read; the picture needs a name of its own\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const auto result = RunFrames(c.arguments, work.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, c.error);
  }
  // Two of the runs above named out.gif as their output and failed.
  const auto old = test_support::ReadFile(work / "out.gif");
  EXPECT_EQ(std::string(old.begin(), old.end()), "the picture of before");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(work.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the files made above remain, so a failed run leaves no partial or temporary output
  // behind.
  EXPECT_EQ(names, (std::vector<std::string>{"empty.bin", "f.bin", "folder.png", "out.gif"}));
  // Nothing was written inside the folder that was named as the output.
  EXPECT_TRUE(std::filesystem::is_empty(work / "folder.png"));
  const auto frames = test_support::ReadFile(work / "f.bin");
  // The runs that named f.bin as their output did not write to it, even when it was spelled
  // ./f.bin.
  EXPECT_EQ(std::string(frames.begin(), frames.end()), FlatRecord(1, 7)) << "the frame file is kept";
}

// The terminal draws with the same shades: eight of them, distinct in both
// colour modes, a byte above 7 as the brightest.
TEST(FramesLook, TheTerminalShowsEightDistinctShades) {
  const std::string file =
      Record(1, [](int c, int) -> std::uint8_t { return static_cast<std::uint8_t>(c < 8 ? c : 9); });
  frames::MemorySource source({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  frames::FrameReader reader(source);
  const frames::FrameRecord* record = reader.Next();
  ASSERT_NE(record, nullptr);
  for (const auto mode : {frames::ColourMode::k256, frames::ColourMode::kTrueColour}) {
    const std::string text = frames::ColourFrame(*record, mode);
    // One tick is 20 ms.
    ASSERT_TRUE(text.starts_with("frame 0, 1 ticks (20 ms)\n")) << text;
    const std::string firstRow =
        text.substr(text.find('\n') + 1, text.find('\n', text.find('\n') + 1) - text.find('\n') - 1);
    std::vector<std::string> shades;
    std::string cells;
    // Splits the row into escape sequences, from ESC to the next m, and the visible cells between
    // them.
    for (std::size_t i = 0; i < firstRow.size();) {
      if (firstRow[i] == '\x1b') {
        const std::size_t end = firstRow.find('m', i);
        shades.push_back(firstRow.substr(i, end + 1 - i));
        i = end + 1;
      } else {
        cells += firstRow[i++];
      }
    }
    // 18 pixels at two spaces each, coloured only by their background.
    EXPECT_EQ(cells, std::string(36, ' ')) << "two cells a pixel";
    // Columns 8 to 17 have the same shade as column 7 and add no sequence, so one is written only
    // where the shade changes.
    ASSERT_EQ(shades.size(), 9u) << "a shade for each of the levels 0 to 7, then the reset";
    EXPECT_EQ(shades.back(), "\x1b[0m");
    shades.pop_back();
    std::sort(shades.begin(), shades.end());
    // After sorting, std::unique returns the end only when no two sequences are equal.
    EXPECT_EQ(std::unique(shades.begin(), shades.end()), shades.end()) << "eight distinct shades";
  }
  const Rgb lit = LampColour(7);
  // True colour writes the exact lamp colour as a 48;2;red;green;blue background.
  EXPECT_NE(frames::ColourFrame(*record, frames::ColourMode::kTrueColour)
                .find("\x1b[48;2;" + std::to_string(lit.red) + ";" + std::to_string(lit.green) + ";" +
                      std::to_string(lit.blue) + "m"),
            std::string::npos);
}

}  // namespace
}  // namespace varnolux
