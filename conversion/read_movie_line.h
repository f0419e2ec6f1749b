#pragma once

#include <string_view>

#include "conversion/input_file.h"

namespace varnolux {

/// Reads the next line: up to and including its LF, or to the end of the
/// file. CR bytes are dropped wherever they stand; the line is trimmed of
/// codes 0-32 at both ends and a-z are upper-cased. The view is valid until
/// the file is read again. Raises 100 when the file is already at its end.
std::string_view ReadMovieLine(InputFile& file);

/// Removes codes 0-32 at both ends.
std::string_view Trim(std::string_view text);

}  // namespace varnolux
