// What a picture costs in memory: a picture that claims a huge canvas is
// refused before any of it is made, and the largest ones taken stay small.
// Measured with the child's own resource usage, so POSIX only.
#include <gtest/gtest.h>

#include <vector>

#include "frames/memory_source.h"
#include "frames/text_glyphs.h"
#include "frames/text_movie.h"
#include "tests/support/frames_support.h"
#include "tests/support/picture_support.h"
#include "tests/support/run_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

constexpr long kLimitKiB = 64 * 1024;

TEST(FramesPeakMemory, PicturesThatClaimHugeCanvasesAndTheLargestTakenStayUnder64MiB) {
  if (test_support::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's own memory would be measured";
  test_support::TempFolder work;
  test_support::WriteFile(work / "screen.gif", std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13) + ";");
  test_support::WriteFile(work / "wide.png", test_support::PngHeaderOnly(100000, 100000));
  // The largest GIF screen taken, 2048 x 2048, with a picture that asks for
  // the screen to be saved and restored; and a PNG of the longest side, read
  // a row at a time.
  std::vector<test_support::Colour> palette{{0, 0, 0}, {255, 255, 255}};
  test_support::GifPicture whole{0, 0, 2048, 2048, std::vector<std::uint8_t>(2048 * 2048, 1), 10, 3};
  test_support::GifPicture part{100, 100, 512, 512, std::vector<std::uint8_t>(512 * 512, 0), 10, 2};
  test_support::WriteFile(work / "large.gif",
                          test_support::MakeGif(2048, 2048, palette, {whole, part, whole}));
  test_support::WriteFile(work / "long.png",
                          test_support::GreyPng(16384, 600, [](int x, int y) { return (x ^ y) & 0xFF; }));
  const struct {
    std::string file;
    int exitStatus;
  } cases[] = {{"screen.gif", 1}, {"wide.png", 1}, {"large.gif", 0}, {"long.png", 0}};
  for (const auto& c : cases) {
    const test_support::ProcessResult run = test_support::RunFrames({"bml", work / c.file, work / "out.bml"});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.file;
    EXPECT_LT(run.peakKiB, kLimitKiB) << c.file;
    std::printf("%s: peak resident %ld KiB\n", c.file.c_str(), run.peakKiB);
  }
}

// A text of a million characters gives millions of frames (some 550 MiB of
// records); they are made as they are read, so the program holds the text's
// glyphs and a block of records, never the movie.
TEST(FramesPeakMemory, ATextOfAMillionCharactersIsMadeIntoFramesAsTheyAreRead) {
  if (test_support::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's own memory would be measured";
  test_support::TempFolder work;
  // 31 characters, 37 bytes.
  const std::string phrase = "Gr\u00FC\u00DFe aus K\u00F6ln, 5 \u20AC das St\u00FCck! ";
  std::string text;
  for (std::size_t characters = 0; characters < 1000000; characters += 31) text += phrase;
  test_support::WriteFile(work / "long.txt", text);

  frames::MemorySource words({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  const frames::TextMovie movie(frames::ReadTextGlyphs(words, [](char32_t) {}), frames::TextMotion());
  const std::uint64_t frames = movie.Width() + frames::kPlainGap;
  ASSERT_GT(frames * kRecordBytes, std::uint64_t{500} << 20);

  const test_support::ProcessResult run = test_support::RunFrames({"info", work / "long.txt"});
  EXPECT_EQ(run.exitStatus, 0);
  // The records alone would be over 500 MiB; an emulator's own pages count here too.
  EXPECT_LT(run.peakKiB, kLimitKiB);
  std::printf("a text of %zu characters, %llu frames: peak resident %ld KiB\n", text.size() / 37 * 31,
              static_cast<unsigned long long>(frames), run.peakKiB);
  const test_support::ProcessResult counted = test_support::RunFrames({"info", "--json", work / "long.txt"});
  EXPECT_TRUE(counted.standardOutput.starts_with("{\"frames\": " + std::to_string(frames) + ","))
      << counted.standardOutput.substr(0, 200);
}

}  // namespace
}  // namespace varnolux
