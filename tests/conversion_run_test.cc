#include "conversion/conversion_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "conversion/input_file.h"
#include "conversion/io_batch.h"
#include "conversion/memory_file_system.h"
#include "tests/support/system_limits.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;

// A BLM movie of the given frames: frame f lasts 20 * (f + 1 + seed) ms and
// lights column (f + seed) % 18 of every row.
std::string BlmMovie(int frames, int seed) {
  std::string movie;
  for (int frame = 0; frame < frames; ++frame) {
    movie += "@" + std::to_string(20 * (frame + 1 + seed)) + "\n";
    std::string row(18, '0');
    row[static_cast<std::size_t>((frame + seed) % 18)] = '1';
    for (int line = 0; line < 8; ++line) movie += row + "\n";
  }
  return movie;
}

Bytes BlmFrames(int frames, int seed) {
  Bytes all;
  for (int frame = 0; frame < frames; ++frame) {
    std::vector<std::uint8_t> pixels(144, 0);
    for (int row = 0; row < 8; ++row) pixels[static_cast<std::size_t>(8 * ((frame + seed) % 18) + row)] = 7;
    const Bytes record = test_support::FrameRecord(static_cast<std::uint16_t>(frame + 1 + seed), pixels);
    all.insert(all.end(), record.begin(), record.end());
  }
  return all;
}

// A BML movie of one frame at depth 3 whose pixels are all the level.
std::string BmlMovie(int level) {
  std::string movie = "<blm bits=\"3\">\n<frame duration=\"40\">\n";
  for (int row = 0; row < 8; ++row)
    movie += "<row>" + std::string(18, static_cast<char>('0' + level)) + "</row>\n";
  return movie + "</frame>\n</blm>\n";
}

Bytes BmlFrames(int level) {
  return test_support::FrameRecord(2, std::vector<std::uint8_t>(144, static_cast<std::uint8_t>(level)));
}

std::string AsText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

test_support::ConversionOutcome RunInMemory(MemoryFileSystem& files, const std::string& destination) {
  ConvertOptions options = test_support::TestOptions();
  options.fileSystem = &files;
  test_support::ConversionOutcome run;
  test_support::KeepFailure(run, [&] {
    ConvertFolder(
        "in/", destination, [&](std::string_view name) { run.log.emplace_back(name); },
        [&](std::string_view text) { run.folderTexts.emplace_back(text); }, options);
  });
  const std::string* frames = files.Find(destination);
  run.frameFileMissing = frames == nullptr;
  if (frames) run.frames.assign(frames->begin(), frames->end());
  return run;
}

// A movie folder in memory converts as the same folder on disk does: the same
// log, frames and failure, and a frame file inside the folder is read as it
// stands, every frame byte made before it in it.
TEST(ConversionRun, AFolderInMemoryConvertsAsOnDisk) {
  const struct {
    std::string name, movie;
  } movies[] = {{"a.blm", BlmMovie(3, 0)}, {"B.bml", BmlMovie(5)}, {"c.txt", "@20\n"}, {"d.blm", "@2O\n"}};
  MemoryFileSystem files;
  test_support::TempFolder disk;
  std::filesystem::create_directory(disk.path() / "in");
  for (const auto& movie : movies) {
    files.Put("in/" + movie.name, movie.movie);
    test_support::WriteFile((disk.path() / "in" / movie.name).string(), movie.movie);
  }
  const std::string expectedFrames = AsText(test_support::Concat({BlmFrames(3, 0), BmlFrames(5)}));
  const std::vector<std::string> expectedLog{"a.blm", "B.bml", "c.txt", "d.blm"};

  const test_support::ConversionOutcome inMemory = RunInMemory(files, "frames.bin");
  ASSERT_FALSE(inMemory.frameFileMissing);
  EXPECT_EQ(AsText(inMemory.frames), expectedFrames);
  EXPECT_EQ(inMemory.log, expectedLog);
  EXPECT_EQ(inMemory.error, "'2O' ist kein gültiger Integerwert");

  const test_support::ConversionOutcome onDisk =
      test_support::Run((disk.path() / "in").string() + "/", disk / "frames.bin");
  EXPECT_EQ(AsText(test_support::ReadFile(disk / "frames.bin")), expectedFrames);
  EXPECT_EQ(onDisk.log, expectedLog);
  EXPECT_EQ(onDisk.error, inMemory.error);

  // 64 ticks is '@': the frame file, listed after a.blm, reads as a duration
  // line made of pixel bytes, which trim away to nothing.
  MemoryFileSystem itself;
  itself.Put("in/a.blm", "@1280\n" + BlmMovie(1, 0).substr(4));
  const test_support::ConversionOutcome asMovie = RunInMemory(itself, "in/out.blm");
  EXPECT_EQ(asMovie.log, (std::vector<std::string>{"a.blm", "out.blm"}));
  EXPECT_EQ(asMovie.error, "'' ist kein gültiger Integerwert");
  ASSERT_FALSE(asMovie.frameFileMissing);
  std::vector<std::uint8_t> pixels(144, 0);
  for (int row = 0; row < 8; ++row) pixels[static_cast<std::size_t>(row)] = 7;
  EXPECT_EQ(AsText(asMovie.frames), AsText(test_support::FrameRecord(64, pixels)));
}

// The batch is handed to the system before a movie is read or measured only
// when that movie is the frame file itself, by its own name or by a link:
// it then holds every frame byte made so far, as one write per byte would
// have it. Any other movie is read while the batch keeps filling.
TEST(ConversionRun, OnlyTheFrameFileItselfGetsTheBatchBeforeItIsRead) {
  test_support::TempFolder disk;
  const std::string frameFile = disk / "frames.blm";
  test_support::WriteFile(disk / "other.blm", "@20\n");
  test_support::WriteFile(frameFile, "");
  std::error_code noHardLink, noSymbolicLink;
  std::filesystem::create_hard_link(frameFile, disk.path() / "hard.blm", noHardLink);
  std::filesystem::create_symlink(frameFile, disk.path() / "symbolic.blm", noSymbolicLink);
  const struct {
    const char* what;
    std::string path;  // empty when this system cannot make it
  } names[] = {
      {"its own name", frameFile},
      {"a hard link", noHardLink ? std::string() : disk / "hard.blm"},
      {"a symbolic link", noSymbolicLink ? std::string() : disk / "symbolic.blm"},
  };
  const std::vector<std::uint8_t> frames(300, 7);
  for (const auto& name : names) {
    SCOPED_TRACE(name.what);
    if (name.path.empty()) {
      std::printf("[ skipped  ] the frame file under %s: this system cannot make one\n", name.what);
      continue;
    }
    ConversionRun run(SystemFileSystem(), kDefaultIoBatchSize);
    run.Output().Open(frameFile);
    run.Output().Write(frames);
    {
      InputFile other(run.Movies(), disk / "other.blm");
      EXPECT_FALSE(other.AtEnd());
      other.Refill();
      EXPECT_EQ(other.BlockSize(), 4u);
      EXPECT_EQ(std::filesystem::file_size(frameFile), 0u) << "handed over before another movie was read";
      other.Close();
    }
    InputFile itself(run.Movies(), name.path);
    EXPECT_FALSE(itself.AtEnd()) << "measured before the frames were handed over";
    run.Output().Write(frames);
    itself.Refill();
    EXPECT_EQ(itself.BlockSize(), 2 * frames.size());
    itself.Close();
    run.Output().Close();
  }
}

// A file system in memory that, at one read of the movies, runs a whole
// other conversion of a file system of its own.
class InterruptingFileSystem : public MemoryFileSystem {
 public:
  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override {
    if (++reads == interruptAt) interrupt();
    return MemoryFileSystem::Read(file, bytes, got);
  }
  int reads = 0, interruptAt = 0;
  std::function<void()> interrupt;
};

// Runs never meet: one run made whole in the middle of another, and runs in
// two threads at once, each give what they give alone.
TEST(ConversionRun, RunsAtTheSameTimeKeepToTheirOwnFiles) {
  if (const std::string why = test_support::WhySystemCannot(test_support::SystemAbility::kThreads);
      !why.empty())
    GTEST_SKIP() << why;
  const auto fill = [](MemoryFileSystem& files, int seed) {
    files.Put("in/a.blm", BlmMovie(40, seed));
    files.Put("in/b.bml", BmlMovie(1 + seed));
  };
  const auto expected = [](int seed) {
    return AsText(test_support::Concat({BlmFrames(40, seed), BmlFrames(1 + seed)}));
  };

  InterruptingFileSystem outer;
  fill(outer, 0);
  MemoryFileSystem inner;
  fill(inner, 3);
  std::optional<test_support::ConversionOutcome> innerRun;
  outer.interruptAt = 2;  // within a.blm, the outer frame file holding frames
  outer.interrupt = [&] { innerRun = RunInMemory(inner, "frames.bin"); };
  const test_support::ConversionOutcome outerRun = RunInMemory(outer, "frames.bin");
  ASSERT_FALSE(outerRun.frameFileMissing);
  ASSERT_TRUE(innerRun) << "the inner run was not made";
  ASSERT_FALSE(innerRun->frameFileMissing);
  EXPECT_EQ(AsText(outerRun.frames), expected(0));
  EXPECT_EQ(AsText(innerRun->frames), expected(3));
  EXPECT_EQ(outerRun.error, "");
  EXPECT_EQ(innerRun->error, "");

  std::vector<std::string> results[2];
  const auto runMany = [&](int seed, std::vector<std::string>& frames) {
    for (int run = 0; run < 20; ++run) {
      MemoryFileSystem files;
      fill(files, seed);
      const test_support::ConversionOutcome result = RunInMemory(files, "frames.bin");
      frames.push_back(result.frameFileMissing ? "no frame file" : AsText(result.frames));
    }
  };
  std::thread first(runMany, 1, std::ref(results[0]));
  std::thread second(runMany, 2, std::ref(results[1]));
  first.join();
  second.join();
  EXPECT_EQ(results[0], std::vector<std::string>(20, expected(1)));
  EXPECT_EQ(results[1], std::vector<std::string>(20, expected(2)));
}

}  // namespace
}  // namespace varnolux
