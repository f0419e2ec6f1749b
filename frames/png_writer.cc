/*
 * Encodes a picture of palette indices as a non-interlaced 8-bit palette PNG through libpng. Each
 * row comes from a RowPainter just before it is written, so the whole picture is never held.
 * WritePng owns the libpng structures through WriteStruct and converts the palette, while
 * WriteRows makes every libpng call under setjmp. NoteError keeps a failure's message and jumps
 * back, making WriteRows return false. Bytes reach a ByteSink through WritePngBytes, and a sink
 * that refuses them becomes a libpng error.
 */
#include "frames/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <string>

#include "frames/file_error.h"

namespace varnolux::frames {
namespace {

struct WriteStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string error;
  ~WriteStruct() { png_destroy_write_struct(&png, &info); }
};

extern "C" void NoteError(png_structp png, png_const_charp message) {
  // A later error overwrites an earlier message, so the one kept is the last reported before the
  // jump.
  static_cast<WriteStruct*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

extern "C" void IgnoreWarning(png_structp, png_const_charp) {}

extern "C" void WritePngBytes(png_structp png, png_bytep bytes, png_size_t size) {
  if (!static_cast<ByteSink*>(png_get_io_ptr(png))->Put(std::span<const std::uint8_t>(bytes, size)))
    png_error(png, "the output cannot be written");
}

// Nothing to flush here: each block of bytes is handed to the sink as libpng produces it.
extern "C" void FlushPngBytes(png_structp) {}

// Every libpng call of a write is made in here, so that a failure jumps back
// to this frame past no destructor: only plain values live between the two.
bool WriteRows(png_structp png, png_infop info, ByteSink& out, int width, int height,
               const png_color* colours, int colourCount, RowPainter& painter, std::span<std::uint8_t> row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, WritePngBytes, FlushPngBytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, colourCount);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    painter.Paint(y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void WritePng(ByteSink& out, int width, int height, const std::vector<Rgb>& palette, RowPainter& painter) {
  WriteStruct write;
  write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, NoteError, IgnoreWarning);
  if (write.png) write.info = png_create_info_struct(write.png);
  // Failing to create either structure leaves info null, and that is reported as lack of memory.
  if (!write.info) throw std::bad_alloc();

  std::vector<png_color> colours;
  for (const Rgb& colour : palette) colours.push_back({colour.red, colour.green, colour.blue});
  // One byte per pixel, since the picture is 8-bit indexed.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  if (!WriteRows(write.png, write.info, out, width, height, colours.data(), static_cast<int>(colours.size()),
                 painter, row)) {
    out.Check();  // a write that failed is told by its reason
    throw FileError("cannot write the PNG: " + write.error);
  }
}

}  // namespace varnolux::frames
