#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnolux::fuzz {

/// The whole number a text stands for, read here from its rule alone (the
/// digits compared as text with the range limits); none when the text is no
/// number: blanks (code 32) first, then a sign and decimal digits or a
/// hexadecimal prefix and at most 8 significant hexadecimal digits, nothing
/// after them; a NUL ends the text.
std::optional<std::int32_t> ModelInteger(std::string_view text);

/// The message with which a text that is no number is refused: it quotes the
/// whole text, blanks and NUL included.
std::string ModelNoNumberMessage(std::string_view text);

}  // namespace varnolux::fuzz
