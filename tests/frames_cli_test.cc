// varnolux-frames end to end: the exact summaries and findings of small frame
// files, the text of a frame, and the exit status of every kind of failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/frames_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::FlatRecord;
using test_support::Record;
using test_support::RunFrames;
using test_support::TempFolder;
using test_support::WriteFile;

// The two frames of the worked example: 100 ms with the two corner pixels
// lit, then 1000 ms with column 1 lit.
const std::string kCorners =
    Record(5, [](int c, int r) -> std::uint8_t { return (c == 0 && r == 0) || (c == 17 && r == 7) ? 7 : 0; });
// Fifty ticks are the 1000 ms of the second frame; together with kCorners this makes 292 bytes and
// (5 + 50) × 20 = 1100 ms, as the whole case expects.
const std::string kColumnOne = Record(50, [](int c, int) -> std::uint8_t { return c == 1 ? 7 : 0; });

// One frame file with what info --json prints for it and what check prints and returns; the cases
// are written to f.bin in turn in the same folder.
struct FileCase {
  std::string label;
  std::string content;
  std::string json;
  std::string findings;  // what check prints, with the file named f.bin
  // Check returns 1 when any finding is an error, such as a partial record or a pixel above 7, and
  // 0 when there are no findings or only warnings, as the 0 ticks case shows.
  int checkStatus;
};

// Built once on first call; StandardInputIsTheFileNamedDash takes element 1 as the empty file's
// JSON, so the empty case must stay second.
const std::vector<FileCase>& FileCases() {
  // Worked numbers: the truncated file is 146 + 100 bytes, one whole frame and 100 left over, 46
  // short of a record; the levels case is 3 × 146 = 438 bytes and (5 + 3 + 50) × 20 = 1160 ms; the
  // last case writes ticks 0xCC, 0x0C, read low byte first as 0x0CCC = 3276, so 3276 × 20 = 65520
  // ms, with the pixel bytes of a flat record taken past its two tick bytes.
  static const std::vector<FileCase> cases{
      {"whole", kCorners + kColumnOne,
       R"({"frames": 2, "bytes": 292, "duration_ms": 1100, "trailing_bytes": 0, "zero_tick_frames": 0, )"
       R"("out_of_range_frames": 0, "levels": [0, 7], "durations": {"5": 1, "50": 1}})",
       "", 0},
      {"empty", "",
       R"({"frames": 0, "bytes": 0, "duration_ms": 0, "trailing_bytes": 0, "zero_tick_frames": 0, )"
       R"("out_of_range_frames": 0, "levels": [], "durations": {}})",
       "", 0},
      {"truncated", kCorners + kColumnOne.substr(0, 100),
       R"({"frames": 1, "bytes": 246, "duration_ms": 100, "trailing_bytes": 100, "zero_tick_frames": 0, )"
       R"("out_of_range_frames": 0, "levels": [0, 7], "durations": {"5": 1}})",
       "f.bin: frame 1 (offset 146): a partial record of 100 bytes, 46 short of 146\n", 1},
      {"one byte", "\x05",
       R"({"frames": 0, "bytes": 1, "duration_ms": 0, "trailing_bytes": 1, "zero_tick_frames": 0, )"
       R"("out_of_range_frames": 0, "levels": [], "durations": {}})",
       "f.bin: frame 0 (offset 0): a partial record of 1 bytes, 145 short of 146\n", 1},
      {"levels above 7",
       kCorners +
           Record(3,
                  [](int c, int r) -> std::uint8_t {
                    // Pixel (2, 3) is 8 and (17, 0) is 255, two errors in one frame, so
                    // out_of_range_frames counts 1; the finding for column 2 comes before column
                    // 17 although row 0 is above row 3, so findings follow the column order.
                    return c == 2 && r == 3 ? 8 : c == 17 && r == 0 ? 255 : 4;
                  }) +
           kColumnOne,
       R"({"frames": 3, "bytes": 438, "duration_ms": 1160, "trailing_bytes": 0, "zero_tick_frames": 0, )"
       R"("out_of_range_frames": 1, "levels": [0, 4, 7, 8, 255], "durations": {"3": 1, "5": 1, "50": 1}})",
       "f.bin: frame 1 (offset 146): column 2, row 3: pixel byte 8 above 7\n"
       "f.bin: frame 1 (offset 146): column 17, row 0: pixel byte 255 above 7\n",
       1},
      {"0 ticks", FlatRecord(0, 2) + kCorners + FlatRecord(0, 2),
       R"({"frames": 3, "bytes": 438, "duration_ms": 100, "trailing_bytes": 0, "zero_tick_frames": 2, )"
       R"("out_of_range_frames": 0, "levels": [0, 2, 7], "durations": {"0": 2, "5": 1}})",
       "f.bin: frame 0 (offset 0): warning: 0 ticks\n"
       "f.bin: frame 2 (offset 292): warning: 0 ticks\n",
       0},
      {"the longest ticks, high byte last", std::string("\xCC\x0C", 2) + FlatRecord(0, 1).substr(2),
       R"({"frames": 1, "bytes": 146, "duration_ms": 65520, "trailing_bytes": 0, "zero_tick_frames": 0, )"
       R"("out_of_range_frames": 0, "levels": [1], "durations": {"3276": 1}})",
       "", 0},
  };
  return cases;
}

// Each test gets its own temporary folder; Path names a file inside it, and runs are given the
// folder's path, so the program is handed the bare name f.bin that the expected text uses.
class FramesCli : public testing::Test {
 protected:
  TempFolder work;
  std::string Path(const std::string& name) { return work / name; }
};

// info exits 0 and writes nothing to standard error even for a truncated or out-of-range file;
// only check reports problems through its status.
TEST_F(FramesCli, InfoJsonAndCheckGiveExactlyWhatEachFileHolds) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.label);
    WriteFile(Path("f.bin"), c.content);
    const auto info = RunFrames({"info", "--json", "f.bin"}, work.path().string());
    EXPECT_EQ(info.exitStatus, 0);
    EXPECT_EQ(info.standardOutput, c.json + "\n");
    EXPECT_EQ(info.standardError, "");
    const auto check = RunFrames({"check", "f.bin"}, work.path().string());
    EXPECT_EQ(check.exitStatus, c.checkStatus);
    EXPECT_EQ(check.standardOutput, c.findings);
    EXPECT_EQ(check.standardError, "");
  }
}

// 24 zero-tick frames, one frame of 1 tick whose 144 pixels are 9, and one more zero-tick frame
// make 24 + 144 + 1 = 169 findings; the first 20 are shown, and the other 149 are only counted,
// with their 144 errors.
TEST_F(FramesCli, CheckShowsTwentyFindingsAndCountsTheRest) {
  std::string file;
  for (int i = 0; i < 24; ++i) file += FlatRecord(0, 1);
  file += FlatRecord(1, 9);  // 144 bytes above 7, the only errors, all past the twentieth line
  file += FlatRecord(0, 1);  // a last warning
  WriteFile(Path("f.bin"), file);
  const auto check = RunFrames({"check", "f.bin"}, work.path().string());
  EXPECT_EQ(check.exitStatus, 1) << "an error that is not shown still fails the check";
  std::string expected;
  // Frame i begins at offset 146 × i, since each record is 146 bytes.
  for (int i = 0; i < 20; ++i)
    expected +=
        "f.bin: frame " + std::to_string(i) + " (offset " + std::to_string(146 * i) + "): warning: 0 ticks\n";
  expected += "f.bin: 149 more findings, 144 of them errors\n";
  EXPECT_EQ(check.standardOutput, expected);
}

// Eight frames of 50 + 5 + 5 + 0 + 5 + 50 + 7 + 5 = 127 ticks, 2540 ms, and 8 × 146 + 3 = 1171
// bytes; durations are listed by how many frames have them, 5 ticks with four first.
TEST_F(FramesCli, InfoForPeopleListsDurationsMostFrequentFirstAndTheProblems) {
  std::string file;
  for (const int ticks : {50, 5, 5, 0, 5, 50, 7}) file += FlatRecord(static_cast<std::uint16_t>(ticks), 3);
  // Level 12 is above 7, and the three bytes abc make a trailing partial record.
  file += FlatRecord(5, 12) + "abc";
  WriteFile(Path("f.bin"), file);
  const auto info = RunFrames({"info", "f.bin"}, work.path().string());
  EXPECT_EQ(info.exitStatus, 0);
  EXPECT_EQ(info.standardOutput,
            "file:      f.bin\n"
            "frames:    8\n"
            "duration:  2.540 s (127 ticks of 20 ms)\n"
            "bytes:     1171\n"
            "durations: 5 ticks (100 ms) x 4\n"
            "           50 ticks (1000 ms) x 2\n"
            "           0 ticks (0 ms) x 1\n"
            "           7 ticks (140 ms) x 1\n"
            "levels:    3 12\n"
            "problems:  3 bytes after the last whole record\n"
            "           1 frame with pixel bytes above 7\n"
            "           1 frame of 0 ticks\n");
}

// Each pixel is printed as one digit of its level, a byte above 7 shows as +, and a blank line
// follows each frame.
TEST_F(FramesCli, ShowPrintsAFrameAsDigitsWhenOutputIsNoTerminal) {
  // Level (column + row) mod 8, and one byte above 7 in the top right corner.
  const std::string frame = Record(7, [](int c, int r) -> std::uint8_t {
    return static_cast<std::uint8_t>(c == 17 && r == 0 ? 9 : (c + r) % 8);
  });
  // The two bytes xy after frame 1 draw a warning only when --all is given; with --frame, standard
  // error stays empty.
  WriteFile(Path("f.bin"), kCorners + frame + "xy");
  const std::string expected =
      "frame 1, 7 ticks (140 ms)\n"
      "01234567012345670+\n"
      "123456701234567012\n"
      "234567012345670123\n"
      "345670123456701234\n"
      "456701234567012345\n"
      "567012345670123456\n"
      "670123456701234567\n"
      "701234567012345670\n"
      "\n";
  // --frame takes its value either as the next argument or after =, and adding --plain gives the
  // same output here.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"show", "--frame", "1", "f.bin"},
                                                    {"show", "--plain", "--frame=1", "f.bin"}}) {
    const auto show = RunFrames(arguments, work.path().string());
    EXPECT_EQ(show.exitStatus, 0);
    EXPECT_EQ(show.standardOutput, expected);
    EXPECT_EQ(show.standardError, "");
  }
  const auto all = RunFrames({"show", "--all", "f.bin"}, work.path().string());
  EXPECT_EQ(all.exitStatus, 0);
  EXPECT_EQ(all.standardOutput,
            "frame 0, 5 ticks (100 ms)\n"
            "700000000000000000\n"
            "000000000000000000\n"
            "000000000000000000\n"
            "000000000000000000\n"
            "000000000000000000\n"
            "000000000000000000\n"
            "000000000000000000\n"
            "000000000000000007\n"
            "\n" +
                expected);
  EXPECT_EQ(all.standardError,
            "varnolux-frames: f.bin: warning: 2 bytes after the last whole record are left out\n");
}

// With - the program reads standard input, here empty, and info gives the empty file's JSON; show
// without --frame asks for frame 0, so it fails with status 1 and names the input standard input.
TEST_F(FramesCli, StandardInputIsTheFileNamedDash) {
  // The test runs the program with an empty standard input.
  const auto info = RunFrames({"info", "--json", "-"});
  EXPECT_EQ(info.exitStatus, 0) << info.standardError;
  EXPECT_EQ(info.standardOutput, FileCases()[1].json + "\n");
  const auto show = RunFrames({"show", "-"});
  EXPECT_EQ(show.exitStatus, 1);
  EXPECT_EQ(show.standardError, "varnolux-frames: standard input: no frame 0: the file has 0 frames\n");
}

// Failures to read a file or to find a frame give status 1, one line on standard error naming the
// file, nothing on standard output, and no gif or png written; 1 frame is spoken of in the
// singular, 0 frames in the plural.
TEST_F(FramesCli, FilesThatCannotBeReadEndWithTheirNameAndStatusOne) {
  std::filesystem::create_directory(Path("folder"));
  // One whole record and three bytes over, so frame 0 is the only frame.
  WriteFile(Path("short.bin"), kCorners + "abc");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"info", "missing.bin"}, "varnolux-frames: missing.bin: no such file\n"},
      {{"check", "missing.bin"}, "varnolux-frames: missing.bin: no such file\n"},
      {{"info", "folder"}, "varnolux-frames: folder: is a folder\n"},
      {{"show", "--all", "folder"}, "varnolux-frames: folder: is a folder\n"},
      {{"gif", "folder", "out.gif"}, "varnolux-frames: folder: is a folder\n"},
      {{"png", "missing.bin", "out.png"}, "varnolux-frames: missing.bin: no such file\n"},
      {{"show", "--frame", "1", "short.bin"},
       "varnolux-frames: short.bin: no frame 1: the file has 1 frame\n"},
      {{"png", "--frame", "1", "short.bin", "out.png"},
       "varnolux-frames: short.bin: no frame 1: the file has 1 frame\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const auto result = RunFrames(c.arguments, work.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, c.error);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.gif")));
  EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
}

// Usage errors give status 2; the first line of standard error names the problem and the usage
// text follows it, and no output file is created.
TEST_F(FramesCli, WrongUsageIsStatusTwoWithTheUsageOnStandardError) {
  WriteFile(Path("f.bin"), kCorners);
  const struct {
    std::vector<std::string> arguments;
    std::string message;  // the first line on standard error
  } cases[] = {
      {{}, "Usage: varnolux-frames COMMAND [OPTIONS] FILE"},
      {{"frobnicate", "f.bin"}, "varnolux-frames: unknown command 'frobnicate'"},
      {{"info"}, "varnolux-frames: too few operands"},
      {{"info", "f.bin", "g.bin"}, "varnolux-frames: too many operands"},
      {{"info", "--xml", "f.bin"}, "varnolux-frames: unknown option '--xml'"},
      {{"info", "--json=yes", "f.bin"}, "varnolux-frames: unknown option '--json=yes'"},
      {{"show", "--frame", "f.bin"}, "varnolux-frames: too few operands"},
      {{"show", "--frame", "-1", "f.bin"},
       "varnolux-frames: --frame takes a whole number of 0 or more, not '-1'"},
      {{"show", "--frame=x", "f.bin"}, "varnolux-frames: --frame takes a whole number of 0 or more, not 'x'"},
      {{"show", "--frame", "0", "--all", "f.bin"},
       "varnolux-frames: --frame and --all cannot be given together"},
      {{"gif", "f.bin"}, "varnolux-frames: too few operands"},
      {{"gif", "--scale", "0", "f.bin", "o.gif"},
       "varnolux-frames: --scale takes a whole number from 1 to 256, not '0'"},
      {{"png", "--columns", "3", "f.bin", "o.png"}, "varnolux-frames: --columns needs --sheet"},
      {{"png", "--sheet", "--frame", "0", "f.bin", "o.png"},
       "varnolux-frames: --frame and --sheet cannot be given together"},
      {{"play", "f.bin"},
       "varnolux-frames: play draws in a terminal, and standard output is none; use show to print frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const auto result = RunFrames(c.arguments, work.path().string());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.standardOutput, "");
    // Only the text up to the first newline is compared, so the usage text after it may change
    // without breaking these cases.
    EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')), c.message);
    EXPECT_NE(result.standardError.find("Usage: varnolux-frames"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("o.gif")));
  EXPECT_FALSE(std::filesystem::exists(Path("o.png")));
}

// Help goes to standard output with status 0, unlike the usage printed on standard error for wrong
// usage.
TEST_F(FramesCli, EveryCommandHasHelpAndTheProgramAVersion) {
  for (const std::string command : {"info", "check", "show", "play", "gif", "png"}) {
    const auto help = RunFrames({command, "--help"});
    EXPECT_EQ(help.exitStatus, 0) << command;
    EXPECT_TRUE(help.standardOutput.starts_with("Usage: varnolux-frames " + command + " "))
        << help.standardOutput;
    EXPECT_EQ(help.standardError, "");
  }
  const auto version = RunFrames({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.standardOutput.starts_with("varnolux-frames ")) << version.standardOutput;
}

}  // namespace
}  // namespace varnolux
