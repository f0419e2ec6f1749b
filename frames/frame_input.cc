/*
 * Turns a command's input into frame records, whatever kind it is: a text given as an option or
 * read from a file, a movie that is converted, a picture that is decoded, or a frame file. The
 * constructor picks the kind in this order: a text option, then --as, then the name, then, for a
 * named file without --as, its first bytes. Texts, movies and pictures are made whole in the
 * constructor, while a frame file is left to be read as Read asks. Read passes to whichever source
 * was made, and failures without a name get the input's name.
 */
#include "frames/frame_input.h"

#include <cstdio>

#include "frames/memory_source.h"
#include "frames/movie_input.h"
#include "frames/picture_decoders.h"
#include "frames/text_glyphs.h"

namespace varnolux::frames {
namespace {

// Told once for each character, as the text is read.
void WarnOfMissingGlyph(char32_t character) {
  // Standard output is flushed first so that the warning follows whatever was already written
  // there.
  std::fflush(stdout);
  std::fprintf(stderr, "varnolux-frames: warning: %s\n", MissingGlyphWarning(character).c_str());
}

std::vector<GlyphNumber> GlyphsOf(ByteSource& source, const std::string& name) {
  try {
    return ReadTextGlyphs(source, WarnOfMissingGlyph);
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? name : error.name());
  }
}

// What a picture read all the same lacks, told as the program's warnings are.
void WarnOfPicture(const std::string& name, std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "varnolux-frames: %s: warning: %.*s\n", name.c_str(), static_cast<int>(text.size()),
               text.data());
}

}  // namespace

FrameInput::FrameInput(const std::string& name, const InputOptions& options)
    : name_(options.text ? std::string(kTextOption) : DisplayName(name)),
      standardInput_(!options.text && name == "-") {
  if (options.text) {
    kind_ = InputKind::kText;
    MemorySource words(
        std::span(reinterpret_cast<const std::uint8_t*>(options.text->data()), options.text->size()));
    text_.emplace(GlyphsOf(words, name_), options.motion);
    return;
  }
  const std::optional<InputKind> byName = name == "-" ? std::nullopt : KindOfName(name);
  // An explicit --as wins over the name. A name that tells nothing, and standard input, are read
  // as a frame file.
  kind_ = options.as.value_or(byName.value_or(InputKind::kFrames));
  if (kind_ == InputKind::kText) {
    NamedInput file(name);
    try {
      text_.emplace(GlyphsOf(file, name_), options.motion);
    } catch (const FileError& error) {
      throw FileError(error.what(), error.name().empty() ? name_ : error.name());
    }
    return;
  }
  if (kind_ == InputKind::kBlm || kind_ == InputKind::kBml) {
    made_.emplace();
    try {
      ConvertMovie(name, kind_, options.warnings, *made_);
    } catch (const MovieFailed&) {
      throw;
    } catch (const FileError& error) {
      throw FileError(error.what(), error.name().empty() ? name_ : error.name());
    }
    made_->StartReading();
    return;
  }
  file_.emplace(name);
  looked_.emplace(*file_);
  // Standard input is a frame file unless told: nothing is read before the reader asks.
  if (!options.as && name != "-" && LooksLikePicture(looked_->Look(kSignatureBytes)))
    kind_ = InputKind::kPicture;
  if (kind_ != InputKind::kPicture) return;
  PictureOptions picture = options.picture;
  picture.warn = [this](std::string_view text) { WarnOfPicture(name_, text); };
  try {
    made_.emplace();
    FramesOfPicture(*looked_, picture,
                    [this](std::span<const std::uint8_t> record) { made_->Write(record); });
    made_->StartReading();
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? name_ : error.name());
  }
}

std::size_t FrameInput::Read(std::span<std::uint8_t> bytes) {
  // A text's reads are passed on as they are; failures of the other sources are given name_.
  if (text_) return text_->Read(bytes);
  try {
    return made_ ? made_->Read(bytes) : looked_->Read(bytes);
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? name_ : error.name());
  }
}

}  // namespace varnolux::frames
