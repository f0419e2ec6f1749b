// varnolux-convert.exe on Windows: arguments arrive unchanged through the
// command line, and frames, names and messages leave as bytes (no LF turned
// into CR LF).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

// The test program runs in UTF-8 as the programs do (its manifest), so that
// its own names here are the UTF-8 bytes that Linux would use.
TEST(Win32Cli, NamesOutsideTheOldCodePageAreConvertedAsThemselves) {
  TempFolder folder;
  const std::string movies = folder / "\xCE\xA9-Ordner";  // Ω-Ordner
  std::filesystem::create_directory(std::filesystem::u8path(movies));
  const std::vector<std::string> names = {
      "a-\xCE\xA9mega.blm",                                                              // a-Ωmega.blm
      "b-\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x98\xA0\xE7\x94\xBB.blm",  // b-日本語の映画.blm
      "c-\xF0\x9F\x98\x80.blm",                                                          // c-😀.blm
  };
  for (const std::string& name : names) test_support::WriteFile(movies + "\\" + name, Movie());
  // Best fit would turn Ωmega.bin into Omega.bin and overwrite it.
  test_support::WriteFile(folder / "Omega.bin", "keep");

  const auto result =
      test_support::RunProcess(kProgram, {movies, "\xCE\xA9mega.bin"}, folder.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, names[0] + "\n" + names[1] + "\n" + names[2] + "\n");
  EXPECT_EQ(result.standardError, "");
  const Bytes frames = test_support::ReadFile(folder / "\xCE\xA9mega.bin");
  EXPECT_EQ(std::string(frames.begin(), frames.end()),
            ExpectedFrames() + ExpectedFrames() + ExpectedFrames());
  const Bytes kept = test_support::ReadFile(folder / "Omega.bin");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
}

// A failure line quotes the name as the log does: UTF-8 throughout.
TEST(Win32Cli, FailureLineHoldsTheNameInUtf8) {
  TempFolder folder;
  const std::string name =
      "Gr\xC3\xBC\xC3\x9F"
      "e.blm";  // Grüße.blm
  test_support::WriteFile(folder / name, "@x\n");
  const auto result = test_support::RunProcess(kProgram, {folder.path().string(), "-"}, "");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(result.standardError.starts_with(name + "\n" + folder / name + ":1: error: "))
      << result.standardError;
}

// Folders deeper than the old limit of 260 characters are read and written.
TEST(Win32Cli, PathsLongerThanTheOldLimitWork) {
  TempFolder folder;
  std::string deep = folder.path().string();
  while (deep.size() < 340) {
    deep += "\\" + std::string(40, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path("\\\\?\\" + deep))) << deep;
  }
  const std::wstring movie = std::filesystem::u8path("\\\\?\\" + deep + "\\a.blm").wstring();
  const HANDLE file =
      ::CreateFileW(movie.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string content = Movie();
  DWORD written = 0;
  const bool wrote = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  ::CloseHandle(file);
  ASSERT_TRUE(wrote && written == content.size());

  // Beside the folder, which is itself longer than the old limit.
  const std::string parent = deep.substr(0, deep.rfind('\\'));
  ASSERT_GT(parent.size(), 260u);
  const std::string destination = parent + "\\" + std::string(30, 'f') + ".bin";
  const auto result = test_support::RunProcess(kProgram, {deep, destination}, "");
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "a.blm\n");
  EXPECT_EQ(result.standardError, "");
  std::string frames;
  std::ifstream in(std::filesystem::u8path("\\\\?\\" + destination), std::ios::binary);
  frames.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(frames, ExpectedFrames());
}

TEST(Win32Cli, FailureMessageIsWrittenAsItsBytes) {
  TempFolder folder;
  const std::string destination = folder / "nowhere\\out.bin";
  const auto result = test_support::RunProcess(kProgram, {folder.path().string(), destination}, "");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(
      result.standardError,
      destination +
          ": error: cannot create the frame file: no such folder\nvarnolux-convert: Ungültiger Dateiname\n");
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
