#pragma once

#include <cstdint>
#include <vector>

#include "frames/byte_sink.h"
#include "frames/lamp_picture.h"

struct GifFileType;

namespace varnolux::frames {

/// The longest delay of one GIF picture, in hundredths of a second.
inline constexpr std::uint32_t kGifMaxDelay = 65535;

/// An animated GIF that loops for ever, written one picture at a time.
class GifWriter {
 public:
  /// Writes the header, the palette and the looping block. Throws FileError.
  GifWriter(ByteSink& out, int width, int height, const std::vector<Rgb>& palette);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  /// One picture shown for delay hundredths of a second (at most kGifMaxDelay).
  void AddPicture(std::uint16_t delay, RowPainter& painter);
  /// Writes the trailer. Throws FileError.
  void Close();

 private:
  [[noreturn]] void Fail(int error) const;
  void Check(int result) const;

  ByteSink& out_;
  GifFileType* gif_ = nullptr;
  int width_, height_;
  std::vector<std::uint8_t> row_;
};

}  // namespace varnolux::frames
