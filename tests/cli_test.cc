// varnolux-convert end to end: what goes where, and the exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/run_process.h"
#include "tests/test_support.h"

namespace varnolux {
namespace {

using testing::ReadFile;
using testing::RunProcess;
using testing::TempFolder;
using testing::WriteFile;

const std::string kFrameRows = [] {
  std::string rows;
  for (int row = 0; row < 8; ++row) rows += "111111111111111111\n";
  return rows;
}();

testing::ProcessResult Convert(const std::vector<std::string>& arguments,
                               const std::string& workingFolder = "") {
  return RunProcess(VARNOLUX_CONVERT, arguments, workingFolder);
}

std::string AsText(const testing::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(work.path() / "input");
    WriteFile(work / "input/a.blm", "@100\n" + kFrameRows);
    WriteFile(work / "input/b.txt", "text");
  }
  TempFolder work;
  const std::string frame = std::string("\x05\x00", 2) + std::string(144, '\x07');
};

TEST_F(CliTest, ListsNamesOnStandardOutputAndWritesTheFrameFile) {
  const auto result = Convert({"input/", "VX2.BIN"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "a.blm\nb.txt\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(AsText(ReadFile(work / "VX2.BIN")), frame);
}

TEST_F(CliTest, ADashSendsFramesToStandardOutputAndNamesToStandardError) {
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
    EXPECT_EQ(result.exitStatus, 1) << c.arguments[1];
    EXPECT_EQ(result.standardOutput, c.standardOutput);
    EXPECT_TRUE(result.standardError.ends_with(c.lastError)) << result.standardError;
  }
  EXPECT_EQ(ReadFile(work / "VX2.BIN").size(), 2 * 146u) << "the frames before the failure stay";
}

TEST_F(CliTest, WrongUsageCreatesNothing) {
  const std::vector<std::string> cases[] = {
      {}, {"input"}, {"input", "a", "b"}, {"-x", "input", "VX2.BIN"}, {"--frames", "input", "VX2.BIN"}};
  for (const auto& arguments : cases) {
    const auto result = Convert(arguments, work.path().string());
    EXPECT_EQ(result.exitStatus, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_NE(result.standardError.find("Usage: varnolux-convert"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work.path() / "VX2.BIN"));
  }
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  const auto help = Convert({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.standardOutput.starts_with("Usage: varnolux-convert [-W] [--] SOURCE_FOLDER DESTINATION\n"));
  const auto version = Convert({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.standardOutput.starts_with("varnolux-convert "));
  EXPECT_EQ(help.standardError + version.standardError, "");
}

TEST_F(CliTest, OperandsAfterTheDoubleDashAreTakenAsTheyStand) {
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
    GTEST_SKIP() << "this file system refuses a control byte in a name (Windows does): " << error.what();
  }
  const auto result = Convert({"in\xFF/", "VX2.BIN"}, work.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "b.txt\n" + odd + "\n");
  EXPECT_EQ(AsText(ReadFile(work / "VX2.BIN")), frame);
}

}  // namespace
}  // namespace varnolux
