#include "frames/frame_input.h"

#include "frames/movie_input.h"
#include "frames/picture_decoders.h"

namespace varnolux::frames {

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
  try {
    made_ = FramesOfPicture(*looked_, options.picture);
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? name_ : error.name());
  }
  madeSource_.emplace(made_);
}

std::size_t FrameInput::Read(std::span<std::uint8_t> bytes) {
  return madeSource_ ? madeSource_->Read(bytes) : looked_->Read(bytes);
}

}  // namespace varnolux::frames
