#include "web/browser_file_system.h"

#include <algorithm>

#include "conversion/errors.h"
#include "frames/file_error.h"
#include "platform/error_numbers.h"
#include "platform/listing_order.h"
#include "web/browser_imports.h"

namespace varnolux::web {
namespace {

// A file the browser no longer lets the page read (changed or removed since
// it was given): an I/O error of the device, as the system's EIO.
constexpr int kReadFailed = kGeneralFailure;

}  // namespace

BrowserFileSystem::BrowserFileSystem(std::string folderName, std::vector<std::string> names)
    : folderName_(std::move(folderName)), names_(std::move(names)) {}

int BrowserFileSystem::OpenForReading(const std::string& path, FileHandle* file) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || path.substr(0, slash) != folderName_) return kPathNotFound;
  const auto name = std::find(names_.begin(), names_.end(), path.substr(slash + 1));
  if (name == names_.end()) return kFileNotFound;
  open_.push_back({static_cast<int>(name - names_.begin()), 0, true});
  *file = static_cast<FileHandle>(open_.size() + 1);
  return 0;
}

int BrowserFileSystem::CreateForWriting(const std::string& path, FileHandle* file) {
  // The user's own files are never written; every other name is the one
  // frame file, which the page offers for download.
  FileHandle movie = 0;
  if (OpenForReading(path, &movie) == 0) {
    Close(movie);
    return kAccessDenied;
  }
  *file = kFrameFile;
  return 0;
}

std::string BrowserFileSystem::NonEmptyFileAt(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || path.substr(0, slash) != folderName_) return {};
  return std::find(names_.begin(), names_.end(), path.substr(slash + 1)) == names_.end() ? std::string()
                                                                                         : path;
}

BrowserFileSystem::OpenMovie* BrowserFileSystem::Opened(FileHandle file) {
  if (file < 2 || static_cast<std::size_t>(file - 2) >= open_.size()) return nullptr;
  OpenMovie& movie = open_[static_cast<std::size_t>(file - 2)];
  return movie.open ? &movie : nullptr;
}

int BrowserFileSystem::Read(FileHandle file, std::span<char> bytes, std::size_t* got) {
  *got = 0;
  OpenMovie* movie = Opened(file);
  if (!movie) return kAccessDenied;
  const int read = varnolux_read(movie->slot, movie->offset, bytes.data(), bytes.size());
  if (read < 0) return kReadFailed;
  *got = static_cast<std::size_t>(read);
  movie->offset += read;
  return 0;
}

int BrowserFileSystem::Write(FileHandle file, std::span<const char> bytes, std::size_t* took) {
  *took = 0;
  if (file != kFrameFile) return kAccessDenied;
  varnolux_write(bytes.data(), bytes.size());
  *took = bytes.size();
  written_ += bytes.size();
  return 0;
}

int BrowserFileSystem::Size(FileHandle file, std::uint64_t* size) {
  if (file == kFrameFile) {
    *size = written_;
    return 0;
  }
  OpenMovie* movie = Opened(file);
  if (!movie) return kAccessDenied;
  *size = static_cast<std::uint64_t>(varnolux_size(movie->slot));
  return 0;
}

int BrowserFileSystem::Close(FileHandle file) {
  if (OpenMovie* movie = Opened(file)) movie->open = false;
  return 0;
}

ListingFailure BrowserFileSystem::ListFolder(const std::string& folder, std::vector<std::string>* names) {
  // As a system's folder lists: hidden names left out, in the order of
  // their upper-cased bytes, ties by the bytes themselves.
  names->clear();
  if (folder != folderName_) return {};
  for (const std::string& name : names_)
    if (!name.empty() && name.front() != '.') names->push_back(name);
  std::sort(names->begin(), names->end(), ListsBefore);
  return {};
}

std::size_t BrowserSource::Read(std::span<std::uint8_t> bytes) {
  const int read = varnolux_read(slot_, offset_, bytes.data(), bytes.size());
  if (read < 0) throw frames::FileError(InOutErrorMessage(kReadFailed));
  offset_ += read;
  return static_cast<std::size_t>(read);
}

}  // namespace varnolux::web
