#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varnolux::testing {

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

/// What one run gave back.
struct RunResult {
  std::vector<std::string> log;
  std::vector<std::string> folderTexts;
  std::string error;    // empty after success
  int errorNumber = 0;  // of an EInOutError
};

/// One ConvertFolder call, its failure caught.
RunResult Run(std::string_view folderText, std::string_view destination);

/// Converts one movie into the frame file at destination with a single
/// converter call, as a run would: the frame file is open around it.
void ConvertOne(void (*convert)(const std::string&), const std::string& movie,
                const std::string& destination);

}  // namespace varnolux::testing
