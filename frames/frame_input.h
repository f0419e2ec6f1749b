#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frames/input_kind.h"
#include "frames/memory_source.h"
#include "frames/named_input.h"
#include "frames/picture_options.h"
#include "frames/prefixed_source.h"

namespace varnolux::frames {

/// How a command reads its FILE, from its options.
struct InputOptions {
  std::optional<InputKind> as;  // --as; otherwise guessed
  bool warnings = false;        // -W: the movie conversion's warnings
  PictureOptions picture;
};

/// The frame records of a command's FILE, whatever it holds: a frame file is
/// read as it comes; a movie or a picture is made into frames first.
/// Its failures carry its name.
class FrameInput final : public ByteSource {
 public:
  /// Throws FileError (MovieFailed for a movie that does not convert).
  FrameInput(const std::string& name, const InputOptions& options);

  std::size_t Read(std::span<std::uint8_t> bytes) override;
  const std::string& name() const { return name_; }
  InputKind kind() const { return kind_; }
  bool IsStandardInput() const { return standardInput_; }

 private:
  std::string name_;
  InputKind kind_ = InputKind::kFrames;
  bool standardInput_ = false;
  std::optional<NamedInput> file_;
  std::optional<PrefixedSource> looked_;
  std::vector<std::uint8_t> made_;
  std::optional<MemorySource> madeSource_;
};

}  // namespace varnolux::frames
