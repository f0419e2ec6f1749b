#include "frames/file_error.h"
#include "frames/input_kind.h"
#include "frames/picture_decoders.h"
#include "frames/prefixed_source.h"

namespace varnolux::frames {

std::vector<std::uint8_t> FramesOfPicture(ByteSource& source, const PictureOptions& options) {
  PrefixedSource looked(source);
  const std::span<const std::uint8_t> head = looked.Look(kSignatureBytes);
  PictureMovie movie;
  if (LooksLikeGif(head)) {
    ReadGif(looked, options, movie);
  } else if (LooksLikePng(head)) {
    ReadPng(looked, options, movie);
  } else {
    throw FileError("is neither a GIF nor a PNG picture");
  }
  return movie.Records(options.stillMilliseconds);
}

}  // namespace varnolux::frames
