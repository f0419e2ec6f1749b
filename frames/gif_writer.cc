/*
 * Writes a looping animated GIF through giflib, whose bytes go to a ByteSink by way of a C
 * callback. The constructor opens the encoder and puts the screen description, with the palette as
 * its only colour map, and then the looping block. After that, each AddPicture puts a graphic
 * control block, a whole-screen image and the rows a RowPainter draws, and Close writes the
 * trailer. Every giflib failure passes through Check and Fail, which let the sink throw its own
 * reason first.
 */
#include "frames/gif_writer.h"

#include <gif_lib.h>

#include <string>

#include "frames/file_error.h"

namespace varnolux::frames {
namespace {

// giflib takes a count short of size as a failed write, so returning 0 when Put fails makes the
// library report an error, which Fail then turns into the sink's reason.
extern "C" int WriteGifBytes(GifFileType* gif, const GifByteType* bytes, int size) {
  const bool written = static_cast<ByteSink*>(gif->UserData)
                           ->Put(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size)));
  return written ? size : 0;
}

// Frees the map made from the palette when the constructor returns or throws.
struct ColourMap {
  ColorMapObject* map;
  ~ColourMap() { GifFreeMapObject(map); }
};

}  // namespace

// A write that failed is told by its reason; the library's words are for the rest.
void GifWriter::Fail(int error) const {
  // When a Put failed, the sink's Check throws its reason here, so the library's words only speak
  // for the other errors.
  out_.Check();
  const char* text = GifErrorString(error);
  throw FileError(std::string("cannot write the GIF: ") + (text ? text : "error " + std::to_string(error)));
}

void GifWriter::Check(int result) const {
  if (result == GIF_ERROR) Fail(gif_->Error);
}

GifWriter::GifWriter(ByteSink& out, int width, int height, const std::vector<Rgb>& palette)
    : out_(out), width_(width), height_(height), row_(static_cast<std::size_t>(width)) {
  int error = 0;
  gif_ = EGifOpen(&out, WriteGifBytes, &error);
  // gif_ is still null here, so the destructor has nothing to close.
  if (!gif_) Fail(error);
  std::vector<GifColorType> colours;
  for (const Rgb& colour : palette) colours.push_back({colour.red, colour.green, colour.blue});
  // GifMakeMapObject gives null for a colour count that is not a power of 2.
  const ColourMap map{GifMakeMapObject(static_cast<int>(colours.size()), colours.data())};
  if (!map.map) throw FileError("cannot write the GIF: the palette is not a power of 2");
  // Marks the file as GIF89a, the version that has the extension blocks written below.
  EGifSetGifVersion(gif_, true);
  Check(EGifPutScreenDesc(gif_, width, height, 8, 0, map.map));
  // The application block that makes viewers loop the animation for ever (0 = no end).
  static const GifByteType kLooping[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // Sub-block 1 followed by a little-endian 16-bit loop count of 0.
  static const GifByteType kForEver[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
  Check(EGifPutExtensionBlock(gif_, sizeof kLooping, kLooping));
  Check(EGifPutExtensionBlock(gif_, sizeof kForEver, kForEver));
  Check(EGifPutExtensionTrailer(gif_));
}

GifWriter::~GifWriter() {
  if (gif_) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
  }
}

void GifWriter::AddPicture(std::uint16_t delay, RowPainter& painter) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
  // Each picture covers the whole screen from 0,0, is not interlaced and has no map of its own, so
  // the painter must fill all width_ entries of every row.
  Check(EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr));
  for (int y = 0; y < height_; ++y) {
    painter.Paint(y, row_);
    Check(EGifPutLine(gif_, row_.data(), width_));
  }
}

void GifWriter::Close() {
  int error = 0;
  GifFileType* gif = gif_;
  // Cleared before closing, so the destructor closes nothing again, even when Close throws.
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) == GIF_ERROR) Fail(error);
}

}  // namespace varnolux::frames
