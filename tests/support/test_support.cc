/*
 * Helpers for the conversion tests: self-deleting scratch folders, raw file reads and writes,
 * frame records, and converter runs. Every run draws from one process-wide RunSettings, whose file
 * system a ScopedFileSystem swaps for a while and whose batch size main sets from --io-batch; Run
 * and ConvertOne pass both on.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "conversion/output_file.h"

namespace varnolux::test_support {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}

// A name no other folder has: create_directory refuses one that exists, so
// two processes never share a folder.
TempFolder::TempFolder(const std::filesystem::path& parent) {
  // Seeded once per process, so processes started together pick different names.
  static std::mt19937_64 names{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "varnolux-test-%016llx", static_cast<unsigned long long>(names()));
    // False when the name is taken, so a collision tries another; after 100 the constructor
    // throws.
    if (std::filesystem::create_directory(parent / name)) {
      path_ = parent / name;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + parent.string());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights go back on first so remove_all can enter a folder a test locked; errors are
  // dropped so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::operator/(std::string_view name) const {
  return path_.string() + static_cast<char>(std::filesystem::path::preferred_separator) + std::string(name);
}

std::filesystem::path FastTempParent() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as no bytes.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes FrameRecord(std::uint16_t ticks, const std::vector<std::uint8_t>& pixels) {
  EXPECT_EQ(pixels.size(), 144u);
  Bytes record(2 + pixels.size());
  // Ticks go little-endian: 300 gives bytes 44 and 1.
  record[0] = static_cast<std::uint8_t>(ticks % 256);
  record[1] = static_cast<std::uint8_t>(ticks / 256);
  std::copy(pixels.begin(), pixels.end(), record.begin() + 2);
  return record;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

RunSettings& TestRunSettings() {
  // Shared by every test in the process, so a change left in place is seen by the next.
  static RunSettings settings;
  return settings;
}

FileSystem& TestFileSystem() {
  FileSystem* const fileSystem = TestRunSettings().fileSystem;
  return fileSystem ? *fileSystem : SystemFileSystem();
}

ConvertOptions TestOptions() {
  ConvertOptions options;
  options.fileSystem = TestRunSettings().fileSystem;
  options.ioBatchSize = TestRunSettings().ioBatchSize;
  return options;
}

// The previous file system is kept and put back by the destructor, so nested scopes unwind in
// reverse.
ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(TestRunSettings().fileSystem) {
  TestRunSettings().fileSystem = &replacement;
}

ScopedFileSystem::~ScopedFileSystem() { TestRunSettings().fileSystem = previous_; }

RunResult Run(std::string_view folderText, std::string_view destination) {
  RunResult result;
  try {
    ConvertFolder(
        folderText, destination, [&](std::string_view name) { result.log.emplace_back(name); },
        [&](std::string_view text) { result.folderTexts.emplace_back(text); }, TestOptions());
  } catch (const EInOutError& error) {
    // An EInOutError keeps its number too; other ConversionErrors leave it 0, and other exceptions
    // reach the test.
    result.error = error.Message();
    result.errorNumber = error.Number();
  } catch (const ConversionError& error) {
    result.error = error.Message();
  }
  return result;
}

void ConvertOne(MovieConverter convert, const std::string& movie, const std::string& destination) {
  ConversionRun run(TestFileSystem(), TestRunSettings().ioBatchSize);
  run.Output().Open(destination);
  try {
    convert(run, movie);
  } catch (...) {
    // On failure the frame file is abandoned, not closed, and the exception goes on.
    run.Output().Abandon();
    throw;
  }
  run.Output().Close();
}

}  // namespace varnolux::test_support
