// GIF pictures composed on a screen of their own, as the common viewers do.
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "frames/file_error.h"
#include "frames/picture_decoders.h"
#include "frames/picture_fit.h"

namespace varnolux::frames {
namespace {

// A pixel of the screen: its grey times 256, or nothing drawn there yet.
using ScreenPixel = std::uint16_t;
constexpr ScreenPixel kClear = 0xFFFF;

struct ReadState {
  ByteSource* source = nullptr;
  // Bytes read ahead of giflib, which asks for a few at a time.
  std::vector<std::uint8_t> block = std::vector<std::uint8_t>(std::size_t{1} << 16);
  std::size_t position = 0, filled = 0;
  bool ended = false;
  std::size_t lastBytes = 0;  // what the last read gave
  // What the source threw (a failure, an interrupt), kept to be thrown again
  // once giflib has returned: nothing is thrown through the C library.
  std::exception_ptr failure;
};

// giflib wants every byte it asks for; a short count is the end of the file.
extern "C" int ReadGifBytes(GifFileType* gif, GifByteType* bytes, int size) {
  auto* state = static_cast<ReadState*>(gif->UserData);
  std::size_t total = 0;
  try {
    while (total < static_cast<std::size_t>(size)) {
      if (state->position == state->filled) {
        state->position = 0;
        state->filled = state->source->Read(state->block);
        if (state->filled == 0) {
          state->ended = true;
          break;
        }
      }
      const std::size_t n = std::min(static_cast<std::size_t>(size) - total, state->filled - state->position);
      std::copy_n(state->block.begin() + static_cast<std::ptrdiff_t>(state->position), n, bytes + total);
      state->position += n;
      total += n;
    }
  } catch (...) {
    state->failure = std::current_exception();
    return 0;
  }
  state->lastBytes = total;
  return static_cast<int>(total);
}

struct OpenGif {
  GifFileType* gif = nullptr;
  ~OpenGif() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

[[noreturn]] void Fail(const ReadState& state, int error) {
  if (state.failure) std::rethrow_exception(state.failure);
  if (state.ended) throw FileError("not a whole GIF: the file ends too soon");
  switch (error) {
    case D_GIF_ERR_NOT_ENOUGH_MEM:
      throw std::bad_alloc();
    // giflib says "read failed" of a code size over 8 bits when no read failed.
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_IMAGE_DEFECT:
      throw FileError("not a readable GIF: the compressed (LZW) data of a picture is broken");
    default:
      break;
  }
  const char* text = GifErrorString(error);
  throw FileError(std::string("not a readable GIF: ") + (text ? text : "error " + std::to_string(error)));
}

struct Rectangle {
  std::uint32_t left = 0, top = 0, width = 0, height = 0;  // within the screen
};

// The row of the picture that the k-th line of an interlaced picture fills.
std::uint32_t InterlacedRow(std::uint32_t k, std::uint32_t height) {
  static constexpr std::uint32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const std::uint32_t lines =
        kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (k < lines) return kStart[pass] + k * kStep[pass];
    k -= lines;
  }
  return height;
}

// The screen, and the frame it makes kept up to date as its pixels change,
// so that a picture costs the pixels it changes and the 144 of the frame,
// never the whole screen. The frame's sums are whole numbers (each share in
// units of 2^-20), so that no change leaves a rounding error behind.
class Screen {
 public:
  Screen(std::uint32_t width, std::uint32_t height, const PictureFitter& fitter, bool invert)
      : width_(width), invert_(invert), pixels_(std::size_t{width} * height, kClear) {
    rowShares_.reserve(height);
    for (std::uint32_t y = 0; y < height; ++y) rowShares_.push_back(Whole(fitter.RowShares(y)));
    columnShares_.reserve(width);
    for (std::uint32_t x = 0; x < width; ++x) columnShares_.push_back(Whole(fitter.ColumnShares(x)));
  }

  void Set(std::uint32_t x, std::uint32_t y, ScreenPixel value) {
    ScreenPixel& pixel = pixels_[std::size_t{y} * width_ + x];
    const std::int64_t change = Grey(value) - Grey(pixel);
    pixel = value;
    if (change == 0) return;
    for (const WholeShare& row : rowShares_[y])
      for (const WholeShare& column : columnShares_[x])
        sums_[PixelIndex(column.target, row.target)] += change * row.weight * column.weight;
  }
  ScreenPixel At(std::uint32_t x, std::uint32_t y) const { return pixels_[std::size_t{y} * width_ + x]; }

  void Clear(const Rectangle& area) {
    for (std::uint32_t y = area.top; y < area.top + area.height; ++y)
      for (std::uint32_t x = area.left; x < area.left + area.width; ++x) Set(x, y, kClear);
  }
  std::vector<ScreenPixel> Save(const Rectangle& area) const {
    std::vector<ScreenPixel> saved;
    saved.reserve(std::size_t{area.width} * area.height);
    for (std::uint32_t y = area.top; y < area.top + area.height; ++y)
      for (std::uint32_t x = area.left; x < area.left + area.width; ++x) saved.push_back(At(x, y));
    return saved;
  }
  void Restore(const Rectangle& area, const std::vector<ScreenPixel>& saved) {
    std::size_t at = 0;
    for (std::uint32_t y = area.top; y < area.top + area.height; ++y)
      for (std::uint32_t x = area.left; x < area.left + area.width; ++x) Set(x, y, saved[at++]);
  }

  // What the screen shows now, fitted.
  FrameGreys Fitted() const {
    FrameGreys greys{};
    for (std::size_t i = 0; i < kPixelBytes; ++i)
      greys[i] = static_cast<float>(static_cast<double>(sums_[i]) / (kWholeShare * kWholeShare * 256.0));
    return greys;
  }

 private:
  static constexpr std::int64_t kWholeShare = std::int64_t{1} << 20;
  struct WholeShare {
    int target;
    std::int64_t weight;
  };
  static std::vector<WholeShare> Whole(const std::vector<PictureFitter::Share>& shares) {
    std::vector<WholeShare> whole;
    for (const PictureFitter::Share& share : shares)
      whole.push_back({share.target, std::llround(share.weight * kWholeShare)});
    return whole;
  }
  // A pixel's grey times 256; nothing drawn is dark, inverted or not.
  std::int64_t Grey(ScreenPixel pixel) const {
    if (pixel == kClear) return 0;
    return invert_ ? 255 * 256 - std::int64_t{pixel} : pixel;
  }

  std::uint32_t width_;
  bool invert_;
  std::vector<ScreenPixel> pixels_;
  std::vector<std::vector<WholeShare>> rowShares_, columnShares_;
  std::array<std::int64_t, kPixelBytes> sums_{};
};

std::string Size(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

void ReadGif(ByteSource& source, const PictureOptions& options, PictureMovie& movie) {
  ReadState state;
  state.source = &source;
  OpenGif open;
  int error = 0;
  open.gif = DGifOpen(&state, ReadGifBytes, &error);
  if (!open.gif) Fail(state, error);
  GifFileType* gif = open.gif;
  const auto width = static_cast<std::uint32_t>(std::max(gif->SWidth, 0));
  const auto height = static_cast<std::uint32_t>(std::max(gif->SHeight, 0));
  if (width == 0 || height == 0)
    throw FileError("the GIF's screen is " + Size(width, height) + ": nothing to show");
  // Checked before the screen is made, so a GIF that claims a huge one costs nothing.
  if (std::uint64_t{width} * height > options.maxCanvasPixels)
    throw FileError("the GIF's screen is " + Size(width, height) + ", more than the " +
                    std::to_string(options.maxCanvasPixels) + " pixels taken");

  const PictureFitter fitter(width, height, options);
  Screen screen(width, height, fitter, options.invert);
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  int disposalBefore = DISPOSAL_UNSPECIFIED;
  Rectangle areaBefore;
  std::vector<ScreenPixel> savedBefore;
  std::vector<GifPixelType> line;
  std::uint64_t pictures = 0;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
      // The file ends where the next record or the trailer would begin: what
      // came before is whole, as the common viewers show it.
      if (!state.failure && state.ended && state.lastBytes == 0 && pictures > 0) {
        if (options.warn) options.warn("the GIF ends without its trailer; its pictures are read as they are");
        break;
      }
      Fail(state, gif->Error);
    }
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(state, gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        DGifExtensionToGCB(block[0], block + 1, &control);
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(state, gif->Error);
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(state, gif->Error);
    const GifImageDesc desc = gif->Image;
    // giflib keeps a record of every picture read; only the current one matters.
    GifFreeSavedImages(gif);
    gif->ImageCount = 0;
    const auto pictureWidth = static_cast<std::uint32_t>(std::max(desc.Width, 0));
    const auto pictureHeight = static_cast<std::uint32_t>(std::max(desc.Height, 0));
    if (std::uint64_t{pictureWidth} * pictureHeight > options.maxCanvasPixels)
      throw FileError("picture " + std::to_string(pictures) + " of the GIF is " +
                      Size(pictureWidth, pictureHeight) + ", more than the " +
                      std::to_string(options.maxCanvasPixels) + " pixels taken");
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours) throw FileError("picture " + std::to_string(pictures) + " of the GIF has no colours");

    // What the picture before asked to leave behind it.
    if (disposalBefore == DISPOSE_BACKGROUND) screen.Clear(areaBefore);
    if (disposalBefore == DISPOSE_PREVIOUS) screen.Restore(areaBefore, savedBefore);

    const auto left = static_cast<std::uint32_t>(std::max(desc.Left, 0));
    const auto top = static_cast<std::uint32_t>(std::max(desc.Top, 0));
    Rectangle area;
    area.left = std::min(left, width);
    area.top = std::min(top, height);
    area.width = std::min(pictureWidth, width - area.left);
    area.height = std::min(pictureHeight, height - area.top);
    if (control.DisposalMode == DISPOSE_PREVIOUS) savedBefore = screen.Save(area);

    std::array<ScreenPixel, 256> greys{};  // an index beyond the colours is black
    for (int i = 0; i < std::min(colours->ColorCount, 256); ++i) {
      const GifColorType& c = colours->Colors[i];
      greys[static_cast<std::size_t>(i)] =
          static_cast<ScreenPixel>(std::lround(GreyOf(c.Red, c.Green, c.Blue) * 256));
    }
    line.resize(std::max<std::size_t>(pictureWidth, 1));
    for (std::uint32_t k = 0; k < pictureHeight; ++k) {
      if (DGifGetLine(gif, line.data(), static_cast<int>(pictureWidth)) == GIF_ERROR) Fail(state, gif->Error);
      const std::uint32_t y = top + (desc.Interlace ? InterlacedRow(k, pictureHeight) : k);
      if (y >= height) continue;
      for (std::uint32_t x = 0; x < area.width && left + x < width; ++x) {
        if (static_cast<int>(line[x]) == control.TransparentColor) continue;
        screen.Set(left + x, y, greys[line[x]]);
      }
    }
    movie.Add(LevelsOf(screen.Fitted(), options.dither),
              GifDelayMilliseconds(static_cast<std::uint16_t>(control.DelayTime)));
    ++pictures;
    disposalBefore = control.DisposalMode;
    areaBefore = area;
    // A graphic control block speaks for the one picture after it.
    control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  }
  if (pictures == 0) throw FileError("the GIF holds no picture");
}

}  // namespace varnolux::frames
