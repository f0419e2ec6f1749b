#include "frames/frame_input.h"

#include <cstdio>

#include "frames/movie_input.h"
#include "frames/picture_decoders.h"

namespace varnolux::frames {
namespace {

// What a picture read all the same lacks, told as the program's warnings are.
void WarnOfPicture(const std::string& name, std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "varnolux-frames: %s: warning: %.*s\n", name.c_str(), static_cast<int>(text.size()),
               text.data());
}

}  // namespace

FrameInput::FrameInput(const std::string& name, const InputOptions& options)
    : name_(DisplayName(name)), standardInput_(name == "-") {
  const std::optional<InputKind> byName = name == "-" ? std::nullopt : KindOfName(name);
  kind_ = options.as.value_or(byName.value_or(InputKind::kFrames));
  if (kind_ == InputKind::kBlm || kind_ == InputKind::kBml) {
    made_ = ConvertMovie(name, kind_, options.warnings);
    madeSource_.emplace(made_);
    return;
  }
  file_.emplace(name);
  looked_.emplace(*file_);
  // Standard input is a frame file unless told: nothing is read before the reader asks.
  if (!options.as && name != "-" && LooksLikePicture(looked_->Look(kSignatureBytes)))
    kind_ = InputKind::kPicture;
  if (kind_ != InputKind::kPicture) return;
  PictureOptions picture = options.picture;
  picture.warn = [this](std::string_view text) { WarnOfPicture(name_, text); };
  try {
    made_ = FramesOfPicture(*looked_, picture);
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? name_ : error.name());
  }
  madeSource_.emplace(made_);
}

std::size_t FrameInput::Read(std::span<std::uint8_t> bytes) {
  return madeSource_ ? madeSource_->Read(bytes) : looked_->Read(bytes);
}

}  // namespace varnolux::frames
