#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnolux::test_support {

/// Records the folder each listing is of and the path of each movie opened,
/// passing every call on to the system.
class RecordingFileSystem : public FileSystemWrapper {
 public:
  RecordingFileSystem() : FileSystemWrapper(SystemFileSystem()) {}
  int OpenForReading(const std::string& path, FileHandle* file) override {
    opened.push_back(path);
    return FileSystemWrapper::OpenForReading(path, file);
  }
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override {
    listed.push_back(folder);
    return FileSystemWrapper::ListFolder(folder, names);
  }
  std::vector<std::string> opened, listed;
};

}  // namespace varnolux::test_support
