#pragma once

#include "frames/byte_source.h"
#include "frames/picture_movie.h"
#include "frames/picture_options.h"

namespace varnolux::frames {

/// Reads a GIF, composes its pictures as viewers do (each over what the one
/// before left, by its disposal and transparency) and adds each, fitted, to
/// the movie with its delay. Only the screen is held, never a whole file.
/// Throws FileError with the reason.
void ReadGif(ByteSource& source, const PictureOptions& options, PictureMovie& movie);

/// Reads a PNG a row at a time and adds it, fitted, to the movie. Throws FileError.
void ReadPng(ByteSource& source, const PictureOptions& options, PictureMovie& movie);

/// The frame records of a GIF or PNG, told apart by its signature, each
/// handed to sink as it is made. Throws FileError, also for bytes that are
/// neither.
void FramesOfPicture(ByteSource& source, const PictureOptions& options, const RecordSink& sink);
/// The same records gathered, for a picture known to be small.
std::vector<std::uint8_t> FramesOfPicture(ByteSource& source, const PictureOptions& options);

}  // namespace varnolux::frames
