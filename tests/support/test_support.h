#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/convert_folder.h"
#include "conversion/io_batch.h"
#include "platform/file_system.h"
#include "tests/support/conversion_outcome.h"

namespace varnolux::test_support {

using Bytes = std::vector<std::uint8_t>;

/// A fresh folder of its own, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  /// A folder made inside parent (for instance a memory file system).
  explicit TempFolder(const std::filesystem::path& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The path of a name inside the folder, as a byte string.
  std::string operator/(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

/// Where scratch folders go when they are rewritten often or are large: a
/// memory file system (/dev/shm) where there is one, else the temp folder.
std::filesystem::path FastTempParent();

void WriteFile(const std::string& path, std::string_view content);
Bytes ReadFile(const std::string& path);

/// A frame record: the tick bytes, then the 144 pixels given column by column.
Bytes FrameRecord(std::uint16_t ticks, const std::vector<std::uint8_t>& pixels);
/// Joins byte sequences.
Bytes Concat(std::initializer_list<Bytes> parts);

/// What the helpers here hand to every run they make: the system's file
/// system and the batch size of --io-batch, unless a test puts others in
/// place for a while (ScopedFileSystem, ScopedIoBatchSize).
struct RunSettings {
  FileSystem* fileSystem = nullptr;
  std::size_t ioBatchSize = kDefaultIoBatchSize;
};
RunSettings& TestRunSettings();
/// The settings' file system, never null.
FileSystem& TestFileSystem();
/// Options that carry the settings, for a test's own ConvertFolder call.
ConvertOptions TestOptions();

/// Puts a file system in place of the settings' for the lifetime of this object.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& replacement);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

/// A run's context with the settings, for a test that reads or writes as a
/// converter does.
class TestConversionRun : public ConversionRun {
 public:
  TestConversionRun() : ConversionRun(TestFileSystem(), TestRunSettings().ioBatchSize) {}
};

/// One ConvertFolder call with the settings, its failure caught: the log,
/// the folder texts and the failure (the frame file is the caller's to read).
ConversionOutcome Run(std::string_view folderText, std::string_view destination);

/// A converter of one movie, as a run calls it.
using MovieConverter = void (*)(ConversionRun& run, const std::string& path);

/// Converts one movie into the frame file at destination with a single
/// converter call, as a run with the settings would: the frame file is open
/// around it.
void ConvertOne(MovieConverter convert, const std::string& movie, const std::string& destination);

}  // namespace varnolux::test_support
