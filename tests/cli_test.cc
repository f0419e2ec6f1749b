// varnolux-convert end to end: what goes where, and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/file_system.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::ReadFile;
using test_support::RunProcess;
using test_support::TempFolder;
using test_support::WriteFile;

// Eight rows of eighteen '1' characters make up one frame's pixel rows. Put a "@ms" duration line
// before them and they form a one-frame BLM movie, as SetUp and the failure tests do.
const std::string kFrameRows = [] {
  std::string rows;
  for (int row = 0; row < 8; ++row) rows += "111111111111111111\n";
  return rows;
}();

// Every test that uses relative operands such as "input" passes the temporary folder as
// workingFolder, so those operands resolve inside it.
test_support::ProcessResult Convert(const std::vector<std::string>& arguments,
                                    const std::string& workingFolder = "") {
  return RunProcess(VARNOLUX_CONVERT, arguments, workingFolder);
}

// This copies the bytes into a string so that EXPECT_EQ can compare a frame file with an expected
// byte string and print both on a mismatch.
std::string AsText(const test_support::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// How the run joins a folder and a name into a movie's path.
std::string InFolder(std::string_view folder, std::string_view name) {
  // Using the platform's separator keeps the expected placed messages right on systems whose
  // separator is not '/'.
  return std::string(folder) + SystemFileSystem().Separator() + std::string(name);
}

class CliTest : public testing::Test {
 protected:
  // Each test starts with input/ holding a.blm and b.txt. The movie a.blm is one full frame of 100
  // ms. The file b.txt is listed but adds no frame bytes, as the expected frame file shows.
  void SetUp() override {
    std::filesystem::create_directory(work.path() / "input");
    WriteFile(work / "input/a.blm", "@100\n" + kFrameRows);
    WriteFile(work / "input/b.txt", "text");
  }
  TempFolder work;
  // This is the record a.blm converts to. It has two tick bytes, low byte first: 100 ms / 20 ms =
  // 5. Then come 18 × 8 = 144 pixel bytes, each 7 for a lit '1'.
  const std::string frame = std::string("\x05\x00", 2) + std::string(144, '\x07');
};

TEST_F(CliTest, ListsNamesOnStandardOutputAndWritesTheFrameFile) {
  // A trailing separator on the source folder is accepted.
  const auto result = Convert({"input/", "VX2.BIN"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 0);
  // The expected order is byte order of the names: the pipe test further down puts a name starting
  // "a\x1b" before "a.blm".
  EXPECT_EQ(result.standardOutput, "a.blm\nb.txt\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(AsText(ReadFile(work / "VX2.BIN")), frame);
}

TEST_F(CliTest, ADashSendsFramesToStandardOutputAndNamesToStandardError) {
  // With "-" as destination the frame bytes take standard output, so the names move to standard
  // error and the two never mix.
  const auto result = Convert({"input", "-"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, frame);
  EXPECT_EQ(result.standardError, "a.blm\nb.txt\n");
}

TEST_F(CliTest, AFailureEndsWithItsMessageAndStatusOne) {
  WriteFile(work / "input/c.blm", "@20\n" + kFrameRows + "@x\n");
  WriteFile(work / "input/d.blm", "@20\n" + kFrameRows);
  const struct {
    std::vector<std::string> arguments;
    std::string standardOutput, lastError;
  } cases[] = {
      {{"input", "VX2.BIN"},
       "a.blm\nb.txt\nc.blm\n",
       "varnolux-convert: 'X' ist kein gültiger Integerwert\n"},
      {{"input", "missing/VX2.BIN"}, "", "varnolux-convert: Ungültiger Dateiname\n"},
      {{"input", "input"}, "", "varnolux-convert: Dateizugriff verweigert\n"},
  };
  for (const auto& c : cases) {
    const auto result = Convert(c.arguments, work.path().string());
    // The destination is streamed so that a failing case can be told apart from the others.
    EXPECT_EQ(result.exitStatus, 1) << c.arguments[1];
    EXPECT_EQ(result.standardOutput, c.standardOutput);
    // Only the ending is compared, because the placed error line comes before the final message
    // (see AFailureIsPlacedOnTheLineBeforeTheLastLine).
    EXPECT_TRUE(result.standardError.ends_with(c.lastError)) << result.standardError;
  }
  // Only the first case writes VX2.BIN; the others name other destinations. Its file keeps a.blm's
  // frame and then c.blm's first frame of 1 tick (20 ms).
  const std::string framesBefore =
      frame + std::string("\x01\x00", 2) + std::string(144, '\x07');  // a.blm, c.blm's first
  EXPECT_EQ(AsText(ReadFile(work / "VX2.BIN")), framesBefore) << "the frames before the failure stay";
}

// Usage errors exit with status 2, print nothing on standard output and end with the help hint.
TEST_F(CliTest, WrongUsageSaysWhatIsWrongAndCreatesNothing) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "missing SOURCE_FOLDER and DESTINATION"},
      {{"input"}, "missing DESTINATION after 'input'"},
      {{"input", "a", "b"}, "extra operand 'b'"},
      {{"-x", "input", "VX2.BIN"}, "unknown option '-x'"},
      {{"--frames", "input", "VX2.BIN"}, "unknown option '--frames'"},
  };
  for (const auto& [arguments, message] : cases) {
    const auto result = Convert(arguments, work.path().string());
    EXPECT_EQ(result.exitStatus, 2) << testing::PrintToString(arguments);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError,
              "varnolux-convert: " + message + "\nTry 'varnolux-convert --help' for more information.\n");
    // This check runs after every case. It shows the arguments are judged before any destination
    // is created.
    EXPECT_FALSE(std::filesystem::exists(work.path() / "VX2.BIN"));
  }
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  // No working folder is given, since neither option reads or writes files.
  const auto help = Convert({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(
      help.standardOutput.starts_with("Usage: varnolux-convert [-W] [--] SOURCE_FOLDER DESTINATION\n"));
  const auto version = Convert({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.standardOutput.starts_with("varnolux-convert "));
  // The two standard error texts are joined so that one check covers both runs.
  EXPECT_EQ(help.standardError + version.standardError, "");
}

TEST_F(CliTest, OperandsAfterTheDoubleDashAreTakenAsTheyStand) {
  // The renamed folder "-in" and the destination "--out" both begin with dashes. After "--" they
  // must be taken as operands, not rejected as options.
  std::filesystem::rename(work.path() / "input", work.path() / "-in");
  const auto result = Convert({"--", "-in", "--out"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(AsText(ReadFile(work / "--out")), frame);
}

TEST_F(CliTest, NamesAndFolderTextsAreBytes) {
  const std::string odd = "caf\xE9 \x01.blm";  // not UTF-8, a control byte inside
  try {
    std::filesystem::rename(work.path() / "input/a.blm", work.path() / "input" / odd);
    std::filesystem::rename(work.path() / "input", work.path() / "in\xFF");
  } catch (const std::filesystem::filesystem_error& error) {
    // A filesystem_error from either rename is read as the system refusing such names, so the test
    // is skipped rather than failed.
    GTEST_SKIP() << "this file system refuses a control byte in a name (Windows does): " << error.what();
  }
  const auto result = Convert({"in\xFF/", "VX2.BIN"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  // The name comes out byte for byte. "b.txt" comes first because 'b' is below 'c'.
  EXPECT_EQ(result.standardOutput, "b.txt\n" + odd + "\n");
  EXPECT_EQ(AsText(ReadFile(work / "VX2.BIN")), frame);
}

TEST_F(CliTest, WarningsNameTheirPlaceAndChangeNothingElse) {
  std::string rows;
  for (int row = 0; row < 8; ++row) rows += "  <row>000000000000000000</row>\n";
  WriteFile(work / "input/c.bml", "<blm bits=\"4\">\n<frame duration=\"30\">\n" + rows);
  // 30 ms is not a multiple of the 20 ms tick, so it is written as 1 tick.
  const std::string warning =
      InFolder("input", "c.bml") +
      ":2: warning: duration 30 ms is not a multiple of 20 ms: written as 1 tick (20 ms)\n";
  const auto plain = Convert({"input", "VX2.BIN"}, work.path().string());
  const auto frames = ReadFile(work / "VX2.BIN");
  EXPECT_EQ(plain.exitStatus, 0);
  // Without a warning flag the same movie gives nothing on standard error.
  EXPECT_EQ(plain.standardError, "");
  // Both the long and the short spelling of the flag must give the same result.
  for (const std::string flag : {"--warnings", "-W"}) {
    const auto warned = Convert({flag, "input", "VX2.BIN"}, work.path().string());
    EXPECT_EQ(warned.exitStatus, 0) << flag;
    EXPECT_EQ(warned.standardOutput, plain.standardOutput) << flag;
    EXPECT_EQ(warned.standardError, warning) << flag;
    // The frame file from the warned run must equal, byte for byte, the one from the plain run.
    EXPECT_EQ(ReadFile(work / "VX2.BIN"), frames) << flag;
  }
  // With the frames on standard output, the names share standard error with
  // the warnings, each movie's name before what is told about it.
  const auto toStandardOutput = Convert({"input", "-", "-W"}, work.path().string());
  EXPECT_EQ(toStandardOutput.exitStatus, 0);
  // c.bml's name comes before its own warning on the shared stream.
  EXPECT_EQ(toStandardOutput.standardError, "a.blm\nb.txt\nc.bml\n" + warning);
  EXPECT_EQ(toStandardOutput.standardOutput, AsText(frames));
}

// Every failure gives exactly two lines: a placed "path:line: error:" line and then the program's
// final message.
TEST_F(CliTest, AFailureIsPlacedOnTheLineBeforeTheLastLine) {
  const struct {
    std::string movie, destination, standardError;
  } cases[] = {
      {"@20\n" + kFrameRows + "@x\n", "VX2.BIN",
       InFolder("input", "c.blm") + ":10: error: 'X' ist kein gültiger Integerwert\n"
                                    "varnolux-convert: 'X' ist kein gültiger Integerwert\n"},
      {"@20\n111111111111111111\n", "VX2.BIN",
       InFolder("input", "c.blm") + ":3: error: Versuch hinter dem Dateiende zu lesen\n"
                                    "varnolux-convert: Versuch hinter dem Dateiende zu lesen\n"},
      {"@20\n", InFolder("missing", "VX2.BIN"),
       InFolder("missing", "VX2.BIN") +
           ": error: cannot create the frame file: no such folder\nvarnolux-convert: Ungültiger Dateiname\n"},
      {"@20\n", "input",
       "input: error: cannot create the frame file: it is a folder\nvarnolux-convert: Dateizugriff "
       "verweigert\n"},
  };
  for (const auto& c : cases) {
    WriteFile(work / "input/c.blm", c.movie);
    // Each case also runs with -W. The expected text is the same either way, so these failures
    // carry no warnings.
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{}, std::vector<std::string>{"-W"}}) {
      std::vector<std::string> arguments = flags;
      arguments.insert(arguments.end(), {"input", c.destination});
      const auto result = Convert(arguments, work.path().string());
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.standardError, c.standardError) << testing::PrintToString(arguments);
    }
  }
}

// A source that is missing or is a file only warns. The status stays 0, nothing is listed, and an
// empty frame file is still created.
TEST_F(CliTest, AMissingSourceFolderIsAWarningAndNoFailure) {
  for (const auto& [source, what] :
       std::vector<std::pair<std::string, std::string>>{{"nowhere", "no such folder"},
                                                        {"nowhere/", "no such folder"},
                                                        {"input/a.blm", "not a folder"},
                                                        {"input/a.blm/", "not a folder"}}) {
    // The old frame file is removed first, so the existence check proves this iteration created
    // it.
    std::filesystem::remove(work.path() / "VX2.BIN");
    const auto result = Convert({source, "VX2.BIN"}, work.path().string());
    EXPECT_EQ(result.exitStatus, 0) << source;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError,
              "varnolux-convert: warning: " + source + ": " + what + ", nothing converted\n");
    EXPECT_TRUE(std::filesystem::exists(work.path() / "VX2.BIN"));
    EXPECT_EQ(ReadFile(work / "VX2.BIN").size(), 0u);
  }
  std::filesystem::create_directory(work.path() / "empty");
  // An existing empty folder gives no warning at all.
  const auto empty = Convert({"empty", "VX2.BIN"}, work.path().string());
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.standardError, "") << "an empty folder is there";
}

// A folder the system cannot list is a failure with the system's reason,
// never "no such folder": here a name longer than any the system takes.
TEST_F(CliTest, AFolderThatCannotBeListedFailsWithTheSystemsReason) {
  if (SystemFileSystem().Separator() != '/')
    GTEST_SKIP() << "Windows may tell a name that long as one that is not there";
  // The source is 300 'x' characters under input/, which the system refuses to list.
  const std::string source = "input/" + std::string(300, 'x');
  const auto result = Convert({source, "VX2.BIN"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(
      result.standardError,
      source +
          ": error: cannot read the folder: file name too long\nvarnolux-convert: Ungültiger Dateiname\n");
  // No frame bytes are written when the folder cannot be listed.
  EXPECT_EQ(ReadFile(work / "VX2.BIN").size(), 0u);
}

TEST_F(CliTest, ADestinationThatIsAMovieIsRefusedWithItsReason) {
  const std::string movie = "@100\n" + kFrameRows;
  // The destination is a.blm itself, a movie inside the source folder.
  const auto result = Convert({"input", InFolder("input", "a.blm")}, work.path().string());
  EXPECT_EQ(result.exitStatus, 1);
  // The refusal comes before any name is logged.
  EXPECT_EQ(result.standardOutput, "") << "nothing is logged";
  EXPECT_EQ(result.standardError, InFolder("input", "a.blm") +
                                      ": error: the frame file would empty an existing movie\n"
                                      "varnolux-convert: Dateizugriff verweigert\n");
  // a.blm is left exactly as SetUp wrote it, so it was never emptied.
  EXPECT_EQ(AsText(ReadFile(work / "input/a.blm")), movie);
}

// To a pipe or a file a name goes out as its bytes, whatever they are.
TEST_F(CliTest, NamesGoToAPipeUnchanged) {
  // The name holds ESC, BEL and DEL control bytes and a two-byte UTF-8 sequence.
  const std::string name = "a\x1b]0;title\x07\x7f\xc3\xa9.txt";
  try {
    WriteFile(work / ("input/" + name), "text");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "this file system takes no control bytes in a name";
  }
  const auto result = Convert({"input", "VX2.BIN"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 0);
  // This name lists first because its byte after 'a' (0x1b) is below '.' (0x2e).
  EXPECT_EQ(result.standardOutput, name + "\na.blm\nb.txt\n");
}

// The movies of examples/: the demo gives no warning and the same frames
// with --warnings; the warnings example gives the warnings the README shows.
TEST(CliExamples, WarningsChangeNeitherFramesNorLog) {
  // The destinations are absolute paths under this folder, so the first runs need no working
  // folder.
  TempFolder work;
  for (const std::string folder : {"input", "warnings"}) {
    SCOPED_TRACE(folder);
    const std::string source = std::string(VARNOLUX_EXAMPLES) + "/" + folder;
    const auto plain = Convert({source, work / "plain.bin"});
    const auto warned = Convert({"--warnings", source, work / "warned.bin"});
    EXPECT_EQ(plain.exitStatus, 0);
    EXPECT_EQ(warned.exitStatus, 0);
    // Without --warnings, even the warnings example writes nothing on standard error.
    EXPECT_EQ(plain.standardError, "");
    EXPECT_EQ(warned.standardOutput, plain.standardOutput);
    // The warned run's frame file must equal the plain run's byte for byte.
    EXPECT_EQ(ReadFile(work / "warned.bin"), ReadFile(work / "plain.bin"));
    EXPECT_GT(ReadFile(work / "plain.bin").size(), 0u);
    // Only the demo folder must stay silent under --warnings.
    if (folder == "input") {
      EXPECT_EQ(warned.standardError, "");
    }
  }
  const std::string blink = InFolder("warnings", "blink.blm"), glow = InFolder("warnings", "glow.bml");
  // Worked numbers for blink's last warning: 70000 − 65536 = 4464 ms, and 4464 / 20 = 223 ticks,
  // which is 4460 ms. A row with 13 of 18 characters leaves 5 dark pixels.
  const std::vector<std::string> expected[] = {
      {blink + ":2: warning: duration 30 ms is not a multiple of 20 ms: written as 1 tick (20 ms)",
       blink +
           ":5: warning: row begins with 2 blank or control characters, which trimming removes: its pixels "
           "move 2 columns left",
       blink + ":7: warning: row has only 13 of 18 characters: the last 5 pixels are dark",
       blink +
           ":11: warning: duration 70000 ms is above 65535 ms: the 16-bit wrap makes it 4464 ms, written as "
           "223 ticks (4460 ms)"},
      {glow +
           ":10: warning: row character '9' (column 9) stands for level 9, above 7, the highest of depth 3: "
           "written as 9, which the display cannot show",
       glow +
           ":11: warning: row character '9' (column 9) stands for level 9, above 7, the highest of depth 3: "
           "written as 9, which the display cannot show",
       glow +
           ":16: warning: frame has 3 of its 8 rows before the end of the file: its 2 tick bytes are written "
           "without pixels, which puts every later frame record 2 bytes off"},
  };
  // The examples folder is the working folder here, so the placed names read "warnings" plus the
  // separator plus the file name.
  const auto warned = Convert({"-W", "warnings", work / "warned.bin"}, VARNOLUX_EXAMPLES);
  EXPECT_EQ(warned.exitStatus, 0);
  // Each movie's warnings in its line order; the movies in the folder's.
  std::vector<std::string> told[2];
  std::size_t start = 0;
  // Standard error is split at each LF. Lines that start with glow's path go to told[1], and every
  // other line goes to told[0], where a stray line would fail the comparison.
  for (std::size_t end; (end = warned.standardError.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = warned.standardError.substr(start, end - start);
    told[line.starts_with(glow) ? 1 : 0].push_back(line);
  }
  // start reaches the text's size only if the last character is an LF. A final line without one
  // would leave start short.
  EXPECT_EQ(start, warned.standardError.size()) << "every line ends in LF";
  EXPECT_EQ(told[0], expected[0]);
  EXPECT_EQ(told[1], expected[1]);
}

}  // namespace
}  // namespace varnolux
