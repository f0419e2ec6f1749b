#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/input_file.h"

namespace varnolux {

/// How many bytes trimming took from the front of the line that
/// ReadMovieLine has just returned, CR bytes not counted, as they never
/// belong to a line. Made only for reports, never in a plain run: the line
/// lies in the file's block or in its line store, and the bytes before it
/// there, back to the LF before it or the start of that storage, are the
/// ones trimmed; a line kept in the store was counted as it was gathered.
std::uint64_t IndentOfLineJustRead(InputFile& file, std::string_view line);

/// The length of the line that ReadMovieLine has just returned, as the rules
/// see it: of a line kept only as far as the file's reach, its whole length.
std::uint64_t LengthOfLineJustRead(InputFile& file, std::string_view line);

}  // namespace varnolux
