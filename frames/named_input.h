#pragma once

#include <optional>
#include <string>

#include "frames/file_error.h"
#include "frames/files.h"

namespace varnolux::frames {

/// How a file is named in messages: "-" is standard input.
inline std::string DisplayName(const std::string& name) { return name == "-" ? "standard input" : name; }

/// The frame file a command reads; its failures carry its name.
class NamedInput final : public ByteSource {
 public:
  explicit NamedInput(const std::string& name) : name_(DisplayName(name)) {
    try {
      file_.emplace(name);
    } catch (const FileError& error) {
      throw FileError(error.what(), name_);
    }
  }

  std::size_t Read(std::span<std::uint8_t> bytes) override {
    try {
      return file_->Read(bytes);
    } catch (const FileError& error) {
      throw FileError(error.what(), name_);
    }
  }

  const std::string& name() const { return name_; }
  bool IsStandardInput() const { return file_->IsStandardInput(); }

 private:
  std::string name_;
  std::optional<FileSource> file_;
};

}  // namespace varnolux::frames
