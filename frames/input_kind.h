#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnolux::frames {

/// What a command's FILE holds.
enum class InputKind { kFrames, kBlm, kBml, kPicture, kText };

/// The kind named by --as (frames, blm, bml, picture, text); nullopt for another word.
std::optional<InputKind> KindNamed(std::string_view word);

/// The kind told by the name alone, by its extension in any letter case: a
/// movie (.blm, .bml), a picture (.gif, .png) or a text (.txt); nothing for
/// other names.
std::optional<InputKind> KindOfName(std::string_view name);

/// Whether the first bytes of a file are those of a GIF or a PNG. A frame
/// record's second byte, the high byte of its ticks, is at most 12, and both
/// signatures have a larger one, so no frame file is taken for a picture.
bool LooksLikePicture(std::span<const std::uint8_t> head);
bool LooksLikeGif(std::span<const std::uint8_t> head);
bool LooksLikePng(std::span<const std::uint8_t> head);

/// The bytes that tell a picture apart.
inline constexpr std::size_t kSignatureBytes = 8;

}  // namespace varnolux::frames
