/*
 * Keeps files as strings in a map by path and hands out handles as 1-based indexes into a list of
 * open files, each pointing at its file's string with a read position. Reads copy from that
 * position; writes append to the string, or to the standard output string for handle 0. Closing
 * only clears the pointer, so handle numbers are not reused. A folder is not stored; it exists
 * while some path begins with it and a slash.
 */
#include "conversion/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/listing_order.h"

namespace varnolux {
namespace {

// The part before the last slash, or empty for a path with none.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void MemoryFileSystem::Put(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }

const std::string* MemoryFileSystem::Find(const std::string& path) const {
  const auto found = files_.find(path);
  return found == files_.end() ? nullptr : &found->second;
}

int MemoryFileSystem::OpenForReading(const std::string& path, FileHandle* file) {
  const auto found = files_.find(path);
  // A missing file whose folder exists is kFileNotFound; if the folder is missing too,
  // kPathNotFound.
  if (found == files_.end()) return IsFolder(FolderOf(path)) ? kFileNotFound : kPathNotFound;
  *file = Keep(found->second);
  return 0;
}

int MemoryFileSystem::CreateForWriting(const std::string& path, FileHandle* file) {
  const std::string folder = FolderOf(path);
  // A path without a slash needs no folder; files_[path] then creates the file or empties the one
  // already there.
  if (!folder.empty() && !IsFolder(folder)) return kPathNotFound;
  std::string& bytes = files_[path];
  bytes.clear();
  *file = Keep(bytes);
  return 0;
}

int MemoryFileSystem::Read(FileHandle file, std::span<char> bytes, std::size_t* got) {
  OpenFile* const open = Opened(file);
  if (!open) return kInvalidHandle;
  // The bytes left after the position, or 0 if the position lies past the end: 10 bytes, position
  // 7 and a 16-byte buffer give 3.
  const std::size_t count =
      std::min(bytes.size(), open->bytes->size() - std::min(open->position, open->bytes->size()));
  if (count != 0) std::memcpy(bytes.data(), open->bytes->data() + open->position, count);
  open->position += count;
  *got = count;
  return 0;
}

int MemoryFileSystem::Write(FileHandle file, std::span<const char> bytes, std::size_t* took) {
  std::string* target = &standardOutput_;
  if (file != kStandardOutput) {
    OpenFile* const open = Opened(file);
    if (!open) return kInvalidHandle;
    target = open->bytes;
  }
  target->append(bytes.data(), bytes.size());
  *took = bytes.size();
  return 0;
}

int MemoryFileSystem::Size(FileHandle file, std::uint64_t* size) {
  if (file == kStandardOutput) {
    *size = standardOutput_.size();
    return 0;
  }
  OpenFile* const open = Opened(file);
  if (!open) return kInvalidHandle;
  *size = open->bytes->size();
  return 0;
}

int MemoryFileSystem::Close(FileHandle file) {
  OpenFile* const open = Opened(file);
  if (!open) return kInvalidHandle;
  open->bytes = nullptr;
  return 0;
}

std::string MemoryFileSystem::NonEmptyFileAt(const std::string& path) {
  const std::string* const bytes = Find(path);
  return bytes && !bytes->empty() ? path : std::string();
}

bool MemoryFileSystem::SameFile(FileHandle one, FileHandle other) {
  // Standard output is no file of the folders; a handle not open cannot be told.
  const auto bytesOf = [this](FileHandle file) -> const std::string* {
    if (file == kStandardOutput) return &standardOutput_;
    const OpenFile* const open = Opened(file);
    return open ? open->bytes : nullptr;
  };
  const std::string* const first = bytesOf(one);
  const std::string* const second = bytesOf(other);
  // A handle that is not open makes the answer true.
  return first == nullptr || second == nullptr || first == second;
}

ListingFailure MemoryFileSystem::ListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  const std::string prefix = folder + '/';
  // Keys are sorted, so the paths under the folder start at the first key not below the prefix and
  // follow each other.
  for (auto at = files_.lower_bound(prefix); at != files_.end() && at->first.starts_with(prefix); ++at) {
    const std::string name = at->first.substr(prefix.size());
    // Only direct children are listed: a name holding another slash belongs to a deeper folder.
    if (!name.empty() && name.front() != '.' && name.find('/') == std::string::npos) names->push_back(name);
  }
  std::sort(names->begin(), names->end(), ListsBefore);
  return {};
}

bool MemoryFileSystem::IsFolder(const std::string& folder) {
  const std::string prefix = folder + '/';
  const auto at = files_.lower_bound(prefix);
  return at != files_.end() && at->first.starts_with(prefix);
}

MemoryFileSystem::OpenFile* MemoryFileSystem::Opened(FileHandle file) {
  // Handle 0 (standard output), negative handles and handles beyond the list all give null.
  if (file < 1 || static_cast<std::size_t>(file) > open_.size()) return nullptr;
  OpenFile& open = open_[static_cast<std::size_t>(file) - 1];
  return open.bytes ? &open : nullptr;
}

FileHandle MemoryFileSystem::Keep(std::string& bytes) {
  open_.push_back({&bytes, 0});
  return static_cast<FileHandle>(open_.size());
}

}  // namespace varnolux
