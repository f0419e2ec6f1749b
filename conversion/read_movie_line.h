#pragma once

#include <string_view>

#include "conversion/input_file.h"
#include "conversion/movie_bytes.h"

namespace varnolux {

/// Reads the next line: up to and including its LF, or to the end of the
/// file. CR bytes are dropped wherever they stand; the line is trimmed of
/// codes 0-32 at both ends and a-z are upper-cased, unless the file keeps
/// its letters. The view is valid until the file is read again. Raises 100
/// when the file is already at its end. The rule, byte by byte; a file is
/// read by it or by ReadLineWhereItStands throughout, never by both.
std::string_view ReadMovieLine(InputFile& file);

}  // namespace varnolux
