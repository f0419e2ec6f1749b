// GIF and PNG bytes of any kind, made into frames: a picture is refused with
// a reason (FileError) or gives whole records of levels 0 to 7, each of 1 to
// 3276 ticks. The first byte picks the fitting, the resampling, the dither and
// the inversion; the screens taken are kept small so that runs stay fast.
#include <cstdint>
#include <span>

#include "frames/file_error.h"
#include "frames/memory_source.h"
#include "frames/picture_decoders.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux;
  if (size == 0) return 0;
  frames::PictureOptions options;
  options.fit = static_cast<frames::Fit>(data[0] % 3);
  if (data[0] & 4) options.resample = (data[0] & 8) ? frames::Resample::kArea : frames::Resample::kNearest;
  options.dither = static_cast<frames::Dither>((data[0] >> 4) % 3);
  options.invert = data[0] & 64;
  options.maxCanvasPixels = 1 << 16;
  options.maxSide = 1024;
  frames::MemorySource source({data + 1, size - 1}, data[0] & 128 ? 3 : SIZE_MAX);
  // Each record is checked as it comes and none is kept: a picture that
  // makes frames without end runs into the fuzzer's memory limit only if the
  // decoding itself holds them.
  std::uint64_t records = 0;
  const auto check = [&](std::span<const std::uint8_t> record) {
    if (record.size() != kRecordBytes) fuzz::Fail("not whole records");
    const std::uint16_t ticks = TicksFromBytes(record[0], record[1]);
    if (ticks == 0 || ticks > 3276) fuzz::Fail("a frame of no movie's length");
    for (std::size_t i = kTickBytes; i < kRecordBytes; ++i)
      if (record[i] > kBrightestLevel) fuzz::Fail("a level above 7");
    ++records;
  };
  try {
    frames::FramesOfPicture(source, options, check);
  } catch (const frames::FileError& error) {
    if (std::string(error.what()).empty()) fuzz::Fail("a refusal without a reason");
    return 0;
  }
  if (records == 0) fuzz::Fail("no frame");
  return 0;
}
