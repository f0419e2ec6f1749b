/*
 * Builds GIF and PNG files in memory for tests with giflib and libpng. Write callbacks append the
 * encoder's output to a std::string handed to the library as user data. MakeGif writes a GIF89
 * screen with a global palette and one image per GifPicture, each optionally preceded by a graphic
 * control block. MakePng and PngHeaderOnly set up a libpng write struct and write in a helper that
 * catches libpng errors with setjmp. They then free the struct and throw if the writing failed.
 */
#include "tests/support/picture_support.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace varnolux::test_support {
namespace {

// Returning size tells giflib that every byte was taken.
extern "C" int AppendGifBytes(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  return size;
}

// A giflib call that reports GIF_ERROR becomes an exception naming the step.
void Check(int result, const char* what) {
  if (result == GIF_ERROR) throw std::runtime_error(std::string("making a test GIF: ") + what);
}

extern "C" void AppendPngBytes(png_structp png, png_bytep bytes, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), size);
}
// Output goes straight into the string, so there is nothing to flush.
extern "C" void FlushNothing(png_structp) {}

bool WritePngRows(png_structp png, png_infop info, int width, int height, int colourType,
                  const png_color* colours, int colourCount, bool interlaced, png_bytepp rows) {
  // On an error libpng jumps back here and the call returns false. The setjmp sits in a function
  // whose frame holds no objects with destructors.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A palette chunk is written only when colours are given, as colour type 3 needs.
  if (colourCount > 0) png_set_PLTE(png, info, colours, colourCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

// Rounds to the nearest value: level 1 gives 258 / 7 = 36, and level 7 gives 1788 / 7 = 255.
std::uint8_t GreyOfLevel(int level) { return static_cast<std::uint8_t>((255 * level + 3) / 7); }

std::string MakeGif(int width, int height, const std::vector<Colour>& palette,
                    const std::vector<GifPicture>& pictures) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendGifBytes, &error);
  if (!gif) throw std::runtime_error("making a test GIF: open");
  std::vector<GifColorType> colours;
  for (const Colour& c : palette) colours.push_back({c[0], c[1], c[2]});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  // GIF89 is asked for because pictures may carry graphic control extensions.
  EGifSetGifVersion(gif, true);
  // Colour resolution 8 and background index 0.
  Check(EGifPutScreenDesc(gif, width, height, 8, 0, map), "screen");
  GifFreeMapObject(map);
  for (const GifPicture& picture : pictures) {
    if (picture.withControl) {
      GraphicsControlBlock control{};
      control.DisposalMode = picture.disposal;
      control.DelayTime = picture.delay;
      control.TransparentColor = picture.transparent;
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension), "control");
    }
    // A null colour map leaves the picture on the global palette.
    Check(EGifPutImageDesc(gif, picture.left, picture.top, picture.width, picture.height, picture.interlaced,
                           nullptr),
          "picture");
    // giflib takes the lines in the order they are stored: interlaced, by passes.
    std::vector<int> order;
    // With height 5 the interlaced order is 0, 4, 2, 1, 3.
    if (picture.interlaced) {
      for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < picture.height; y += step) order.push_back(y);
    } else {
      for (int y = 0; y < picture.height; ++y) order.push_back(y);
    }
    for (const int y : order) {
      // indices holds the rows one after another, so row y is the width entries starting at y *
      // width.
      std::vector<GifPixelType> line(picture.indices.begin() + y * picture.width,
                                     picture.indices.begin() + (y + 1) * picture.width);
      Check(EGifPutLine(gif, line.data(), picture.width), "line");
    }
  }
  // Closing writes the trailer and frees the handle.
  Check(EGifCloseFile(gif, &error), "close");
  return bytes;
}

namespace {
bool WriteHeader(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  return true;
}
}  // namespace

// Only the signature and header chunk are written, with no image data, so even a huge size costs
// no pixel memory.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, AppendPngBytes, FlushNothing);
  const bool written = WriteHeader(png, info, width, height);
  // The struct is freed before any throw, so it goes on success and on failure alike.
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("making a test PNG header");
  return bytes;
}

std::string MakePng(int width, int height, int colourType, const std::vector<std::uint8_t>& samples,
                    const std::vector<Colour>& palette, bool interlaced) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, AppendPngBytes, FlushNothing);
  // Bytes per pixel come from the colour type: RGB 3, grey with alpha 2, RGBA 4, and grey or
  // palette 1.
  const std::size_t perPixel = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  // A copy, because libpng takes the rows through non-const pointers.
  std::vector<std::uint8_t> copy = samples;
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y)
    rows.push_back(copy.data() + static_cast<std::size_t>(y) * width * perPixel);
  std::vector<png_color> colours;
  for (const Colour& c : palette) colours.push_back({c[0], c[1], c[2]});
  const bool written = WritePngRows(png, info, width, height, colourType, colours.data(),
                                    static_cast<int>(colours.size()), interlaced, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("making a test PNG");
  return bytes;
}

}  // namespace varnolux::test_support
