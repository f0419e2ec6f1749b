#include "frames/frame_input.h"

#include "frames/movie_input.h"
#include "frames/picture_decoders.h"

namespace varnolux::frames {

FrameInput::FrameInput(const std::string& name, const InputOptions& options)
    : name_(DisplayName(name)), standardInput_(name == "-") {
  const std::optional<InputKind> byName = name == "-" ? std::nullopt : KindOfName(name);
  kind_ = options.as.value_or(byName.value_or(InputKind::kFrames));
  if (kind_ == InputKind::kBlm || kind_ == InputKind::kBml) {
    made_.emplace();
    try {
      ConvertMovie(name, kind_, options.warnings, *made_);
    } catch (const MovieFailed&) {
      throw;
    } catch (const FileError& error) {
      throw FileError(error.what(), error.name().empty() ? name_ : error.name());
    }
    made_->StartReading();
    return;
  }
  file_.emplace(name);
  looked_.emplace(*file_);
  // Standard input is a frame file unless told: nothing is read before the reader asks.
  if (!options.as && name != "-" && LooksLikePicture(looked_->Look(kSignatureBytes)))
    kind_ = InputKind::kPicture;
  if (kind_ != InputKind::kPicture) return;
  try {
    made_.emplace();
    FramesOfPicture(*looked_, options.picture,
                    [this](std::span<const std::uint8_t> record) { made_->Write(record); });
    made_->StartReading();
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? name_ : error.name());
  }
}

std::size_t FrameInput::Read(std::span<std::uint8_t> bytes) {
  try {
    return made_ ? made_->Read(bytes) : looked_->Read(bytes);
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? name_ : error.name());
  }
}

}  // namespace varnolux::frames
