/*
 * Writes frame records as BML text. The constructor writes the XML header, Add writes one frame
 * element for each record, and Close writes the closing tag, all through Put to the sink.
 */
#include "frames/bml_writer.h"

#include <string>

#include "frames/file_error.h"
#include "frames/picture_movie.h"

namespace varnolux::frames {

BmlWriter::BmlWriter(ByteSink& out) : out_(out) {
  Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<blm width=\"18\" height=\"8\" bits=\"3\" channels=\"1\">\n");
}

void BmlWriter::Add(const FrameRecord& record) {
  const std::string frame =
      "frame " + std::to_string(record.index) + " (offset " + std::to_string(record.offset) + ")";
  if (record.ticks > kMaxMovieTicks)
    throw FileError(frame + " lasts " + std::to_string(record.ticks) +
                    " ticks; a movie's frame lasts at most " + std::to_string(kMaxMovieTicks));
  // Each frame's text is built whole and put once, so a frame that fails a check writes none of
  // it.
  std::string text = "  <frame duration=\"" + std::to_string(record.Milliseconds()) + "\">\n";
  for (int row = 0; row < kRows; ++row) {
    text += "    <row>";
    for (int column = 0; column < kColumns; ++column) {
      const std::uint8_t pixel = record.Pixel(column, row);
      if (pixel > kBrightestLevel)
        throw FileError(frame + ": column " + std::to_string(column) + ", row " + std::to_string(row) +
                        ": pixel byte " + std::to_string(pixel) +
                        " above 7 has no digit in a movie of 3 bits");
      // A pixel of 5 becomes the digit '5'.
      text += static_cast<char>('0' + pixel);
    }
    text += "</row>\n";
  }
  text += "  </frame>\n";
  Put(text);
}

void BmlWriter::Close() { Put("</blm>\n"); }

void BmlWriter::Put(const std::string& text) {
  // Check is called only when Put reports false.
  if (!out_.Put(text)) out_.Check();
}

}  // namespace varnolux::frames
