// varnolux-frames fed on standard input through a shell: POSIX only.
#include <gtest/gtest.h>

#include "tests/support/frames_support.h"
#include "tests/support/picture_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::FlatRecord;
using test_support::GreyOfLevel;
using test_support::ProcessResult;
using test_support::RunFrames;
using test_support::RunProcess;
using test_support::TempFolder;
using test_support::WriteFile;

std::string Rows() {
  std::string rows;
  // Each row holds the levels 0 to 7 repeated across the 18 columns.
  for (int r = 0; r < 8; ++r) rows += "<row>012345670123456701</row>\n";
  return rows;
}

const std::string kBmlHead =
    "<?xml version=\"1.0\"?>\n<blm width=\"18\" height=\"8\" bits=\"3\" channels=\"1\">\n";

TEST(FramesStandardInput, IsAFrameFileUnlessToldOtherwise) {
  TempFolder work;
  auto Path = [&](const std::string& name) { return work / name; };
  auto Frames = [&](const std::vector<std::string>& arguments) {
    return RunFrames(arguments, work.path().string());
  };
  const std::string frames = FlatRecord(5, 3);
  WriteFile(Path("frames.bin"), frames);
  WriteFile(Path("movie.bml"), kBmlHead + "<frame duration=\"100\">\n" + Rows() + "</blm>\n");
  std::vector<std::uint8_t> grey;
  // 144 greys, one per lamp, cycling through the 8 levels.
  for (int i = 0; i < 144; ++i) grey.push_back(GreyOfLevel(i % 8));
  WriteFile(Path("picture.png"), test_support::MakePng(18, 8, 0, grey));
  auto piped = [&](const std::string& arguments, const std::string& file) {
    // The shell's redirection makes the file itself the program's standard input.
    return RunProcess("/bin/sh", {"-c", std::string(VARNOLUX_FRAMES) + " " + arguments + " < " + file},
                      work.path().string());
  };
  // With --as, standard input read as "-" must give the same JSON as the file named directly,
  // whose kind is found without being told.
  for (const auto& [arguments, file] :
       std::vector<std::pair<std::string, std::string>>{{"info --json -", "frames.bin"},
                                                        {"info --json --as bml -", "movie.bml"},
                                                        {"info --json --as picture -", "picture.png"}}) {
    SCOPED_TRACE(arguments);
    const ProcessResult fromPipe = piped(arguments, file);
    EXPECT_EQ(fromPipe.exitStatus, 0) << fromPipe.standardError;
    EXPECT_EQ(fromPipe.standardOutput, Frames({"info", "--json", file}).standardOutput);
  }
  // A PNG on standard input, not told: read as frames, so its bytes are records.
  EXPECT_NE(piped("info --json -", "picture.png").standardOutput,
            Frames({"info", "--json", "picture.png"}).standardOutput);
}

}  // namespace
}  // namespace varnolux
