/*
 * Tells which kind of input a file holds, from a word given by the user, from its name's extension
 * or from its first bytes. KindOfName relies on ExtensionKey giving upper-case keys with the dot,
 * such as ".GIF", so that the name's letter case does not matter. The signature tests compare raw
 * bytes, and a head shorter than a signature never matches it.
 */
#include "frames/input_kind.h"

#include <algorithm>

#include "conversion/convert_folder.h"

namespace varnolux::frames {
namespace {

// Each signature character is compared as an unsigned byte, so '\x89' matches the byte 0x89.
bool StartsWith(std::span<const std::uint8_t> head, std::string_view signature) {
  return head.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), head.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

std::optional<InputKind> KindNamed(std::string_view word) {
  if (word == "frames") return InputKind::kFrames;
  if (word == "blm") return InputKind::kBlm;
  if (word == "bml") return InputKind::kBml;
  if (word == "picture") return InputKind::kPicture;
  if (word == "text") return InputKind::kText;
  return std::nullopt;
}

std::optional<InputKind> KindOfName(std::string_view name) {
  // The batch run's own rule, so that a movie is taken here exactly when a
  // folder's conversion would take it.
  const std::string extension = ExtensionKey(name);
  if (extension == ".BLM") return InputKind::kBlm;
  if (extension == ".BML") return InputKind::kBml;
  if (extension == ".TXT") return InputKind::kText;
  if (extension == ".GIF" || extension == ".PNG") return InputKind::kPicture;
  return std::nullopt;
}

bool LooksLikeGif(std::span<const std::uint8_t> head) {
  return StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a");
}

// The literal holds no zero byte, so all 8 of its bytes make up the signature that is compared.
bool LooksLikePng(std::span<const std::uint8_t> head) { return StartsWith(head, "\x89PNG\r\n\x1a\n"); }

bool LooksLikePicture(std::span<const std::uint8_t> head) { return LooksLikeGif(head) || LooksLikePng(head); }

}  // namespace varnolux::frames
