// PNG pictures read a row at a time, every kind turned into 8-bit RGBA.
#include <png.h>

#include <csetjmp>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "frames/file_error.h"
#include "frames/picture_decoders.h"
#include "frames/picture_fit.h"

namespace varnolux::frames {
namespace {

struct ReadStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ByteSource* source = nullptr;
  std::string error;
  bool overLimit = false;  // a side over the user limit, told as a warning before the error
  bool ended = false;
  // What the source threw (a failure, an interrupt), kept to be thrown again
  // once libpng has returned: nothing is thrown through the C library.
  std::exception_ptr failure;
  ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

extern "C" void NoteReadError(png_structp png, png_const_charp message) {
  auto* read = static_cast<ReadStruct*>(png_get_error_ptr(png));
  if (read->error.empty()) read->error = message;
  png_longjmp(png, 1);
}

extern "C" void NoteReadWarning(png_structp png, png_const_charp message) {
  if (std::string_view(message).find("exceeds user limit") != std::string_view::npos)
    static_cast<ReadStruct*>(png_get_error_ptr(png))->overLimit = true;
}

extern "C" void ReadPngBytes(png_structp png, png_bytep bytes, png_size_t size) {
  auto* read = static_cast<ReadStruct*>(png_get_io_ptr(png));
  std::size_t total = 0;
  try {
    while (total < size) {
      const std::size_t got = read->source->Read({bytes + total, size - total});
      if (got == 0) break;
      total += got;
    }
  } catch (...) {
    read->failure = std::current_exception();
  }
  if (total < size) {
    read->ended = !read->failure;
    png_error(png, "read failed");
  }
}

struct Header {
  png_uint_32 width = 0, height = 0;
  int interlace = PNG_INTERLACE_NONE;
};

// Every libpng call is made in these two, so that a failure jumps back past
// no destructor: only plain values live between setjmp and the calls.
bool ReadHeader(png_structp png, png_infop info, std::uint32_t maxSide, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  // A side over the limit fails in the header, before any row is made.
  png_set_user_limits(png, maxSide, maxSide);
  png_set_chunk_malloc_max(png, 1 << 22);
  // Text, profiles and other chunks that say nothing of the pixels are passed
  // over unread, so that a file of many large ones costs its bytes, no memory
  // and no decompression; what libpng keeps of the rest is capped.
  static constexpr png_byte kPassedOver[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kPassedOver, (sizeof kPassedOver - 1) / 5);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_chunk_cache_max(png, 32);
  png_read_info(png, info);
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &header->width, &header->height, &depth, &colour, &header->interlace, nullptr,
               nullptr);
  png_set_expand(png);  // palettes, greys of 1 to 4 bits and the transparent colour
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows, png_uint_32 count) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_rows(png, rows, nullptr, count);
  return true;
}

[[noreturn]] void Fail(const ReadStruct& read) {
  if (read.failure) std::rethrow_exception(read.failure);
  if (read.error.find("ut of memory") != std::string::npos) throw std::bad_alloc();
  if (read.ended) throw FileError("not a whole PNG: the file ends too soon");
  throw FileError("not a readable PNG: " + read.error);
}

void AddRgbaRow(const std::uint8_t* rgba, std::uint32_t y, bool invert, std::vector<float>& greys,
                PictureFitter& fitter) {
  for (std::size_t x = 0; x < greys.size(); ++x) {
    const std::uint8_t* p = rgba + 4 * x;
    const float grey = GreyOf(p[0], p[1], p[2]);
    greys[x] = (invert ? 255 - grey : grey) * (p[3] / 255.0f);
  }
  fitter.AddRow(y, greys);
}

}  // namespace

void ReadPng(ByteSource& source, const PictureOptions& options, PictureMovie& movie) {
  ReadStruct read;
  read.source = &source;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, NoteReadError, NoteReadWarning);
  if (read.png) read.info = png_create_info_struct(read.png);
  if (!read.info) throw std::bad_alloc();
  png_set_read_fn(read.png, &read, ReadPngBytes);

  Header header;
  if (!ReadHeader(read.png, read.info, options.maxSide, &header)) {
    if (read.overLimit)
      throw FileError("the PNG is wider or higher than the " + std::to_string(options.maxSide) +
                      " pixels a side taken");
    Fail(read);
  }
  const std::uint32_t width = header.width, height = header.height;
  const bool interlaced = header.interlace != PNG_INTERLACE_NONE;
  // An interlaced picture comes in seven passes over the whole, so it is held whole.
  if (interlaced && std::uint64_t{width} * height > options.maxCanvasPixels)
    throw FileError("the PNG is interlaced and " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels, more than the " + std::to_string(options.maxCanvasPixels) +
                    " pixels taken of an interlaced picture");
  PictureFitter fitter(width, height, options);
  std::vector<float> greys(width);
  if (interlaced) {
    std::vector<std::uint8_t> picture(std::size_t{width} * height * 4);
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) rows[y] = picture.data() + std::size_t{y} * width * 4;
    const int passes = png_set_interlace_handling(read.png);
    for (int pass = 0; pass < passes; ++pass)
      if (!ReadRows(read.png, rows.data(), height)) Fail(read);
    for (std::uint32_t y = 0; y < height; ++y) AddRgbaRow(rows[y], y, options.invert, greys, fitter);
  } else {
    std::vector<std::uint8_t> row(std::size_t{width} * 4);
    png_bytep rowPointer = row.data();
    for (std::uint32_t y = 0; y < height; ++y) {
      if (!ReadRows(read.png, &rowPointer, 1)) Fail(read);
      if (fitter.Wants(y)) AddRgbaRow(row.data(), y, options.invert, greys, fitter);
    }
  }
  movie.Add(LevelsOf(fitter.Take(), options.dither), options.stillMilliseconds);
}

}  // namespace varnolux::frames
