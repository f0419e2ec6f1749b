#pragma once

#include <cstdio>
#include <string_view>

namespace varnolux {

/// Writes the bytes and a line feed to the stream at once. The log never
/// reports a failure: a line that cannot be written is dropped.
void WriteLine(std::FILE* stream, std::string_view line);

}  // namespace varnolux
