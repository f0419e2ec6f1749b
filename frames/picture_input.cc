/*
 * Picks the GIF or PNG decoder from the picture's signature and collects its frames through a
 * PictureMovie. The decoder reads through the same wrapper that looked at the signature.
 */
#include <vector>

#include "frames/file_error.h"
#include "frames/input_kind.h"
#include "frames/picture_decoders.h"
#include "frames/prefixed_source.h"

namespace varnolux::frames {

void FramesOfPicture(ByteSource& source, const PictureOptions& options, const RecordSink& sink) {
  PrefixedSource looked(source);
  const std::span<const std::uint8_t> head = looked.Look(kSignatureBytes);
  PictureMovie movie(sink, options.stillMilliseconds);
  if (LooksLikeGif(head)) {
    ReadGif(looked, options, movie);
  } else if (LooksLikePng(head)) {
    ReadPng(looked, options, movie);
  } else {
    // For unrecognised bytes nothing is written, and Finish is never reached.
    throw FileError("is neither a GIF nor a PNG picture");
  }
  // Without Finish the held last frame would never reach the sink.
  movie.Finish();
}

std::vector<std::uint8_t> FramesOfPicture(ByteSource& source, const PictureOptions& options) {
  std::vector<std::uint8_t> records;
  // The records are joined in the order the sink receives them.
  FramesOfPicture(source, options, [&](std::span<const std::uint8_t> record) {
    records.insert(records.end(), record.begin(), record.end());
  });
  return records;
}

}  // namespace varnolux::frames
