#include "conversion/convert_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "conversion/diagnostic_line.h"
#include "conversion/errors.h"
#include "platform/file_system.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/recording_file_system.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;
using test_support::Concat;
using test_support::ReadFile;

using test_support::TempFolder;
using test_support::WriteFile;

// A BLM movie of one frame whose pixels are all dark but for column 0, row 0.
std::string OneFrameBlm(int milliseconds) {
  std::string movie = "@" + std::to_string(milliseconds) + "\n100000000000000000\n";
  for (int row = 1; row < 8; ++row) movie += "000000000000000000\n";
  return movie;
}

Bytes OneFrameRecord(std::uint16_t ticks) {
  std::vector<std::uint8_t> pixels(144, 0);
  pixels[0] = 7;
  return test_support::FrameRecord(ticks, pixels);
}

// A BML movie of one frame at depth 3 whose pixels are all 2.
std::string OneFrameBml(int milliseconds) {
  std::string movie = "<blm bits=\"3\">\n<frame duration=\"" + std::to_string(milliseconds) + "\">\n";
  for (int row = 0; row < 8; ++row) movie += "<row>222222222222222222</row>\n";
  return movie + "</frame>\n</blm>\n";
}

Bytes OneFrameBmlRecord(std::uint16_t ticks) {
  return test_support::FrameRecord(ticks, std::vector<std::uint8_t>(144, 2));
}

using test_support::RecordingFileSystem;

class ConvertFolderTest : public testing::Test {
 protected:
  std::string Source(std::string_view name = "") const {
    return source.path().string() + separator + std::string(name);
  }

  TempFolder source, target;
  const char separator = test_support::TestFileSystem().Separator();
  const std::string destination = target / "VX2.BIN";
};

TEST_F(ConvertFolderTest, LogsEveryFileAndConvertsBothFormatsInNameOrder) {
  WriteFile(Source("notes.txt"), "@100\nnot a movie\n");
  WriteFile(Source("b.BML"), OneFrameBml(250));
  WriteFile(Source("a.blm"), OneFrameBlm(100));
  std::filesystem::create_directory(source.path() / "old");
  WriteFile(Source("old/c.blm"), OneFrameBlm(20));

  const auto result = test_support::Run(Source(), destination);

  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.log, (std::vector<std::string>{"a.blm", "b.BML", "notes.txt"}));
  EXPECT_EQ(result.folderTexts, std::vector<std::string>{source.path().string()});
  EXPECT_EQ(ReadFile(destination), Concat({OneFrameRecord(5), OneFrameBmlRecord(12)}));
}

TEST_F(ConvertFolderTest, OrdersNamesWithoutCaseThenByTheirBytes) {
  WriteFile(Source("b.blm"), OneFrameBlm(60));
  WriteFile(Source("a.blm"), OneFrameBlm(40));
  WriteFile(Source("A.blm"), OneFrameBlm(20));
  WriteFile(Source("_.blm"), OneFrameBlm(80));  // '_' sorts after the letters once they are upper case
  if (std::distance(std::filesystem::directory_iterator(source.path()), {}) < 4)
    GTEST_SKIP() << "this file system folds letter case (Windows does): A.blm and a.blm are one file";

  const auto result = test_support::Run(Source(), destination);

  EXPECT_EQ(result.log, (std::vector<std::string>{"A.blm", "a.blm", "b.blm", "_.blm"}));
  EXPECT_EQ(ReadFile(destination),
            Concat({OneFrameRecord(1), OneFrameRecord(2), OneFrameRecord(3), OneFrameRecord(4)}));
}

TEST_F(ConvertFolderTest, ConvertsByTheExtensionInAnyCaseOnly) {
  for (const char* name : {"x.BLM", "y.Blm", "z.bLm"}) WriteFile(Source(name), OneFrameBlm(20));
  WriteFile(Source("m.bMl"), OneFrameBml(20));
  for (const char* name : {"x.blm.txt", "blm", "x.", "x.blmx"}) WriteFile(Source(name), OneFrameBlm(20));

  const auto result = test_support::Run(Source(), destination);

  EXPECT_EQ(result.error, "");
  // Every name is logged, in the order of the names in upper case; Windows
  // keeps "x." as "x", and the log shows the name the folder holds.
  const std::string dotted = std::filesystem::exists(source.path() / "x") ? "x" : "x.";
  EXPECT_EQ(result.log, (std::vector<std::string>{"blm", "m.bMl", dotted, "x.BLM", "x.blm.txt", "x.blmx",
                                                  "y.Blm", "z.bLm"}));
  EXPECT_EQ(ReadFile(destination),
            Concat({OneFrameBmlRecord(1), OneFrameRecord(1), OneFrameRecord(1), OneFrameRecord(1)}));
}

TEST(ExtensionKey, IsTheTextFromTheLastDotInUpperCase) {
  const struct {
    std::string_view name, key;
  } cases[] = {
      {"a.blm", ".BLM"},    {"a.blm.txt", ".TXT"},      {"blm", ""},    {".bml", ".BML"},
      {"a.", "."},          {"A.BlM", ".BLM"},          {"a.b\\c", ""}, {"a.b:c", ""},
      {"a\\b.bml", ".BML"}, {"\xE4.bl\xE4", ".BL\xE4"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtensionKey(c.name), c.key) << c.name;
}

TEST_F(ConvertFolderTest, DropsOneTrailingSeparatorAndReportsIt) {
  WriteFile(Source("a.blm"), OneFrameBlm(20));
  const std::string folder = source.path().string();
  const std::string sep(1, separator);
  const struct {
    std::string folderText;
    std::vector<std::string> reported;
    std::string listed;
  } cases[] = {
      {folder + sep, {folder}, folder},
      {folder + sep + sep, {folder + sep}, folder + sep},
      {folder, {}, folder},
      {"", {}, ""},
      {sep, {""}, ""},
  };
  for (const auto& c : cases) {
    RecordingFileSystem recording;
    test_support::ScopedFileSystem scoped(recording);
    const auto result = test_support::Run(c.folderText, destination);
    EXPECT_EQ(result.folderTexts, c.reported) << c.folderText;
    EXPECT_EQ(recording.listed, std::vector<std::string>{c.listed}) << c.folderText;
    if (c.listed == folder) {
      EXPECT_EQ(result.log, std::vector<std::string>{"a.blm"});
      EXPECT_EQ(recording.opened, std::vector<std::string>{c.listed + sep + "a.blm"});
    }
  }
}

TEST_F(ConvertFolderTest, AMissingOrEmptyFolderGivesAnEmptyFrameFileAndNoError) {
  WriteFile(destination, "old content");
  for (const std::string& folder : {Source("missing"), Source()}) {
    const auto result = test_support::Run(folder, destination);
    EXPECT_EQ(result.error, "") << folder;
    EXPECT_TRUE(result.log.empty()) << folder;
    EXPECT_TRUE(ReadFile(destination).empty()) << folder;
  }
}

TEST_F(ConvertFolderTest, ADestinationThatCannotBeCreatedEndsTheRunFirst) {
  WriteFile(Source("a.blm"), OneFrameBlm(20));
  std::filesystem::create_directory(target.path() / "folder");
  const struct {
    std::string destination;
    int number;
    const char* message;
  } cases[] = {
      {target / "missing" + separator + "VX2.BIN", 3, "Ungültiger Dateiname"},
      {target / "folder", 5, "Dateizugriff verweigert"},
  };
  for (const auto& c : cases) {
    const auto result = test_support::Run(Source(), c.destination);
    EXPECT_EQ(result.errorNumber, c.number) << c.destination;
    EXPECT_EQ(result.error, c.message);
    EXPECT_TRUE(result.log.empty());
    EXPECT_TRUE(result.folderTexts.empty()) << "the folder text is not touched";
  }
}

TEST_F(ConvertFolderTest, AFailingMovieEndsTheRunAndKeepsWhatCameBefore) {
  WriteFile(Source("a.blm"), OneFrameBlm(100));
  WriteFile(Source("b.bml"), OneFrameBml(40));
  // c.blm: a complete frame, then a frame whose duration does not parse.
  WriteFile(Source("c.blm"), OneFrameBlm(20) + "@1O0\n");
  WriteFile(Source("d.blm"), OneFrameBlm(60));

  const auto failed = test_support::Run(Source(), destination);

  EXPECT_EQ(failed.error, "'1O0' ist kein gültiger Integerwert");
  EXPECT_EQ(failed.log, (std::vector<std::string>{"a.blm", "b.bml", "c.blm"}));
  EXPECT_EQ(ReadFile(destination), Concat({OneFrameRecord(5), OneFrameBmlRecord(2), OneFrameRecord(1)}));

  // The next run starts the frame file afresh.
  WriteFile(Source("c.blm"), OneFrameBlm(20));
  const auto mended = test_support::Run(Source(), destination);
  EXPECT_EQ(mended.error, "");
  EXPECT_EQ(mended.log, (std::vector<std::string>{"a.blm", "b.bml", "c.blm", "d.blm"}));
  EXPECT_EQ(ReadFile(destination),
            Concat({OneFrameRecord(5), OneFrameBmlRecord(2), OneFrameRecord(1), OneFrameRecord(3)}));
}

// Whoever watches the log sees the frame file as one write per byte would
// leave it: a name is logged only once the frames of every movie before it
// are in the file, and a failure leaves the run only once the frames before
// it are.
TEST_F(ConvertFolderTest, TheLogAndAFailureNeverRunAheadOfTheFrameFile) {
  WriteFile(Source("a.blm"), OneFrameBlm(100));
  WriteFile(Source("b.bml"), OneFrameBml(40));
  WriteFile(Source("c.txt"), "@20\n");
  std::vector<std::uintmax_t> sizeAtLog;
  const auto logSize = [&](std::string_view) {
    sizeAtLog.push_back(std::filesystem::file_size(destination));
  };
  ConvertFolder(
      Source(), destination, logSize, [](std::string_view) {}, test_support::TestOptions());
  EXPECT_EQ(sizeAtLog, (std::vector<std::uintmax_t>{0, 146, 292}));

  // d.blm fails at its second frame, with a line after the failing one, so
  // that the block under way still holds its first frame.
  WriteFile(Source("d.blm"), OneFrameBlm(20) + "@2O\n@20\n");
  sizeAtLog.clear();
  std::uintmax_t sizeAtFailure = 0;
  try {
    ConvertFolder(
        Source(), destination, logSize, [](std::string_view) {}, test_support::TestOptions());
    ADD_FAILURE() << "d.blm does not fail";
  } catch (const EConvertError&) {
    sizeAtFailure = std::filesystem::file_size(destination);
  }
  EXPECT_EQ(sizeAtLog, (std::vector<std::uintmax_t>{0, 146, 292, 292}));
  EXPECT_EQ(sizeAtFailure, 438u);
}

TEST_F(ConvertFolderTest, AMovieThatEndsInsideAFrameKeepsItsTickBytes) {
  WriteFile(Source("a.blm"), OneFrameBlm(100) + "@40\n000000000000000000\n");
  const auto result = test_support::Run(Source(), destination);
  EXPECT_EQ(result.errorNumber, 100);
  EXPECT_EQ(result.error, "Versuch hinter dem Dateiende zu lesen");
  EXPECT_EQ(ReadFile(destination), Concat({OneFrameRecord(5), Bytes{2, 0}}));
}

// The frame file is listed like any other file; named .blm, it is converted
// as it stands at that moment: with the frames written so far in it.
TEST_F(ConvertFolderTest, ADestinationInsideTheFolderIsListedAndReadAsItStands) {
  WriteFile(Source("a.blm"), OneFrameBlm(100));
  const auto asText = test_support::Run(Source(), Source("out.bin"));
  EXPECT_EQ(asText.log, (std::vector<std::string>{"a.blm", "out.bin"}));
  EXPECT_EQ(ReadFile(Source("out.bin")), OneFrameRecord(5));

  // 64 ticks is the byte '@': the frame file then reads as a duration line
  // whose number is made of pixel bytes, which trim away to nothing.
  std::filesystem::remove(Source("out.bin"));
  WriteFile(Source("a.blm"), OneFrameBlm(64 * 20));
  const auto asMovie = test_support::Run(Source(), Source("out.blm"));
  EXPECT_EQ(asMovie.log, (std::vector<std::string>{"a.blm", "out.blm"}));
  EXPECT_EQ(asMovie.error, "'' ist kein gültiger Integerwert");
  EXPECT_EQ(ReadFile(Source("out.blm")), OneFrameRecord(64));
}

// A destination that names a movie of at least one byte would be emptied,
// then read as an empty movie: the run refuses it before it makes anything.
TEST_F(ConvertFolderTest, ADestinationThatIsAnExistingMovieIsRefusedBeforeAnythingIsMade) {
  const std::string movie = OneFrameBlm(100);
  WriteFile(Source("heart.blm"), movie);
  WriteFile(Source("wave.BmL"), OneFrameBml(40));
  WriteFile(Source("frames.bin"), "not a movie");
  std::vector<std::string> places;
  ConvertOptions options = test_support::TestOptions();
  options.diagnostics.sink = [&](const Diagnostic& diagnostic) {
    places.push_back(DiagnosticLine(diagnostic));
  };
  for (const std::string name : {"heart.blm", "wave.BmL"}) {
    places.clear();
    std::vector<std::string> log, folderTexts;
    try {
      ConvertFolder(
          Source(), Source(name), [&](std::string_view n) { log.emplace_back(n); },
          [&](std::string_view text) { folderTexts.emplace_back(text); }, options);
      ADD_FAILURE() << name << " is emptied";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Number(), 5) << name;
      EXPECT_EQ(error.Message(), "Dateizugriff verweigert");
    }
    EXPECT_TRUE(log.empty()) << name;
    EXPECT_TRUE(folderTexts.empty()) << name;
    EXPECT_EQ(places, (std::vector<std::string>{Source(name) +
                                                ": error: the frame file would empty an existing movie"}));
  }
  EXPECT_EQ(ReadFile(Source("heart.blm")), Bytes(movie.begin(), movie.end()));

  // What is no movie to lose is made as before: an empty movie, a frame file.
  WriteFile(Source("empty.blm"), "");
  EXPECT_EQ(test_support::Run(Source(), Source("empty.blm")).log,
            (std::vector<std::string>{"empty.blm", "frames.bin", "heart.blm", "wave.BmL"}))
      << "an empty movie is emptied again and read as it stands";
  EXPECT_EQ(test_support::Run(Source(), Source("frames.bin")).error, "");
  EXPECT_EQ(test_support::Run(Source(), target / "VX2.BLM").error, "")
      << "a movie name that does not exist yet";
}

// A link is refused by its own name and by the name of the file it leads to.
TEST_F(ConvertFolderTest, ALinkToAMovieOrNamedAsOneIsRefusedToo) {
  const std::string movie = OneFrameBlm(100);
  WriteFile(target / "heart.blm", movie);
  WriteFile(target / "frames.bin", "frames");
  std::error_code failed;
  std::filesystem::create_symlink(target / "heart.blm", target / "out.bin", failed);
  if (!failed) std::filesystem::create_symlink(target / "frames.bin", target / "out.blm", failed);
  if (failed) GTEST_SKIP() << "no symbolic link can be made here: " << failed.message();
  for (const char* link : {"out.bin", "out.blm"}) {
    const auto result = test_support::Run(Source(), target / link);
    EXPECT_EQ(result.errorNumber, 5) << link;
    EXPECT_TRUE(result.log.empty()) << link;
  }
  EXPECT_EQ(ReadFile(target / "heart.blm"), Bytes(movie.begin(), movie.end()));
  EXPECT_EQ(ReadFile(target / "frames.bin"), (Bytes{'f', 'r', 'a', 'm', 'e', 's'}));
}

// Fails every listing as a folder that is there but cannot be read.
class UnlistableFileSystem : public FileSystemWrapper {
 public:
  explicit UnlistableFileSystem(int number)
      : FileSystemWrapper(test_support::TestFileSystem()), number_(number) {}
  ListingFailure ListFolder(const std::string&, std::vector<std::string>* names) override {
    names->assign({"a.blm"});  // what the failure leaves in it is never used
    return {number_, "the reason"};
  }

 private:
  int number_;
};

// A folder that cannot be listed fails the run with the listing's number,
// placed at the folder with the system's words; it is never told as a
// missing folder. Nothing is logged, and the frame file is left empty.
TEST_F(ConvertFolderTest, AFolderThatCannotBeListedFailsTheRun) {
  WriteFile(Source("a.blm"), OneFrameBlm(100));
  WriteFile(destination, "old frames");
  for (const int number : {5, 206}) {
    UnlistableFileSystem unlistable(number);
    std::vector<std::string> missing, places, log, folderTexts;
    ConvertOptions options = test_support::TestOptions();
    options.fileSystem = &unlistable;
    options.missingFolderSink = [&](std::string_view folder) { missing.emplace_back(folder); };
    options.diagnostics.sink = [&](const Diagnostic& diagnostic) {
      places.push_back(DiagnosticLine(diagnostic));
    };
    try {
      ConvertFolder(
          Source(), destination, [&](std::string_view name) { log.emplace_back(name); },
          [&](std::string_view text) { folderTexts.emplace_back(text); }, options);
      ADD_FAILURE() << "the run did not fail";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Number(), number);
    }
    EXPECT_EQ(places, std::vector<std::string>{Source() + ": error: cannot read the folder: the reason"});
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(folderTexts, std::vector<std::string>{source.path().string()});
    EXPECT_TRUE(ReadFile(destination).empty());
  }
}

// The same with the system's own folder that may not be read.
TEST_F(ConvertFolderTest, AnUnreadableFolderFailsWithTheSystemsReason) {
  WriteFile(Source("a.blm"), OneFrameBlm(100));
  std::vector<std::string> missing, places;
  ConvertOptions options = test_support::TestOptions();
  options.missingFolderSink = [&](std::string_view folder) { missing.emplace_back(folder); };
  options.diagnostics.sink = [&](const Diagnostic& diagnostic) {
    places.push_back(DiagnosticLine(diagnostic));
  };
  std::filesystem::permissions(source.path(), std::filesystem::perms::none);
  std::filesystem::permissions(target.path(), std::filesystem::perms::all);  // the frame file's folder
  std::vector<std::string> log;
  bool listable = false;
  int number = 0;
  {
    const test_support::AsOrdinaryUser user;
    std::vector<std::string> names;
    listable = !test_support::TestFileSystem().ListFolder(source.path().string(), &names);
    if (!listable) {
      try {
        ConvertFolder(
            Source(), destination, [&](std::string_view name) { log.emplace_back(name); },
            [](std::string_view) {}, options);
      } catch (const EInOutError& error) {
        number = error.Number();
      }
    }
  }
  std::filesystem::permissions(source.path(), std::filesystem::perms::owner_all);
  if (listable) GTEST_SKIP() << "a folder without rights can still be listed here";
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(places,
            std::vector<std::string>{Source() + ": error: cannot read the folder: permission denied"});
  EXPECT_TRUE(ReadFile(destination).empty());
}

TEST_F(ConvertFolderTest, WhatASinkRaisesPassesThroughUnchanged) {
  WriteFile(Source("a.blm"), OneFrameBlm(100));
  WriteFile(Source("b.blm"), OneFrameBlm(20));
  struct SinkFull : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  int logged = 0;
  const auto log = [&](std::string_view) {
    if (++logged == 2) throw SinkFull("log full");
  };
  EXPECT_THROW(ConvertFolder(
                   Source(), destination, log, [](std::string_view) {}, test_support::TestOptions()),
               SinkFull);
  EXPECT_EQ(ReadFile(destination), OneFrameRecord(5));
  EXPECT_EQ(test_support::Run(Source(), destination).error, "") << "the next run works";
}

}  // namespace
}  // namespace varnolux
