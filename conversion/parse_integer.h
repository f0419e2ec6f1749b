#pragma once

#include <cstdint>
#include <string_view>

namespace varnolux {

/// Parses a signed 32-bit number: blanks first, then decimal digits with an
/// optional sign, or a hexadecimal prefix ($, X, 0X in either case) and at
/// most 8 significant hexadecimal digits in two's complement. Nothing may
/// follow; a NUL byte ends the text. Raises EConvertError otherwise.
std::int32_t ParseInteger(std::string_view text);

}  // namespace varnolux
