// varnolux-convert.exe on Windows: arguments arrive unchanged through the
// command line, and frames, names and messages leave as bytes (no LF turned
// into CR LF).
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;
using test_support::TempFolder;

const std::string kProgram = VARNOLUX_CONVERT_EXE;

// Frames of 200 ms and 260 ms: 10 and 13 ticks, the bytes of LF and CR.
std::string Movie() {
  std::string movie;
  for (const char* duration : {"@200\n", "@260\n"}) {
    movie += duration;
    movie += "1" + std::string(17, '0') + "\n";
    for (int row = 1; row < 8; ++row) movie += std::string(18, '0') + "\n";
  }
  return movie;
}

std::string ExpectedFrames() {
  std::vector<std::uint8_t> pixels(144, 0);
  pixels[0] = 7;
  const Bytes frames =
      test_support::Concat({test_support::FrameRecord(10, pixels), test_support::FrameRecord(13, pixels)});
  return std::string(frames.begin(), frames.end());
}

TEST(Win32Cli, FramesToStandardOutputAreBytesUnchanged) {
  TempFolder folder;
  test_support::WriteFile(folder / "a.blm", Movie());
  const auto result = test_support::RunProcess(kProgram, {folder.path().string(), "-"}, "");
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, ExpectedFrames());
  EXPECT_EQ(result.standardError, "a.blm\n");
}

TEST(Win32Cli, ArgumentsWithBlanksAndTrailingBackslashesArriveUnchanged) {
  TempFolder folder;
  const std::string movies = folder / "my movies";
  std::filesystem::create_directory(movies);
  test_support::WriteFile(movies + "\\a.blm", Movie());
  const std::string destination = folder / "frames out.bin";
  // The trailing backslash must not escape the closing quote of the command line.
  const auto result = test_support::RunProcess(kProgram, {movies + "\\", destination}, "");
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "a.blm\n");
  const Bytes written = test_support::ReadFile(destination);
  EXPECT_EQ(std::string(written.begin(), written.end()), ExpectedFrames());
}

// Names in the system's 8-bit code page, made and read with the A functions.
TEST(Win32Cli, CodePageNamesPassThroughAsBytes) {
  TempFolder folder;
  const std::string movies = folder / "in\xFF";
  const std::string movie = movies + "\\caf\xE9.blm";
  ASSERT_TRUE(::CreateDirectoryA(movies.c_str(), nullptr));
  const HANDLE file =
      ::CreateFileA(movie.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string content = Movie();
  DWORD written = 0;
  const bool wrote = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  ::CloseHandle(file);
  ASSERT_TRUE(wrote && written == content.size());

  const auto result = test_support::RunProcess(kProgram, {movies + "\\", folder / "out\xE9.bin"}, "");
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "caf\xE9.blm\n");
  const Bytes frames = test_support::ReadFile(folder / "out\xE9.bin");
  EXPECT_EQ(std::string(frames.begin(), frames.end()), ExpectedFrames());
}

TEST(Win32Cli, FailureMessageIsWrittenAsItsBytes) {
  TempFolder folder;
  const std::string destination = folder / "nowhere\\out.bin";
  const auto result = test_support::RunProcess(kProgram, {folder.path().string(), destination}, "");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError,
            destination + ": error: Ungültiger Dateiname\nvarnolux-convert: Ungültiger Dateiname\n");
}

TEST(Win32Cli, WildcardsInArgumentsAreNotExpanded) {
  TempFolder folder;
  test_support::WriteFile(folder / "a.blm", Movie());
  test_support::WriteFile(folder / "b.blm", Movie());
  // Expanded, "*.blm" would be two operands and a usage error (status 2).
  const auto result = test_support::RunProcess(kProgram, {"*.blm", "-"}, folder.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
}

}  // namespace
}  // namespace varnolux
