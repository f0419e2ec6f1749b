// Bytes of any kind read as a text and made into frames. A model of UTF-8 of
// its own (the table of well-formed byte sequences) says which texts must be
// refused; a text taken gives whole records, each of 1 to 3276 ticks, of two
// levels only (dark and the text's), and moving, its frames are one turn of
// a loop without a seam. The first byte picks the motion.
#include <cstdint>
#include <optional>
#include <vector>

#include "frames/file_error.h"
#include "frames/memory_source.h"
#include "frames/text_glyphs.h"
#include "frames/text_movie.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace varnolux;

// Whether the bytes are well-formed UTF-8, by the table of byte ranges that
// a character of one to four bytes may take.
bool WellFormed(const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t b = bytes[i];
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // of the second byte
    if (b <= 0x7F)
      length = 1;
    else if (b >= 0xC2 && b <= 0xDF)
      length = 2;
    else if (b == 0xE0)
      length = 3, low = 0xA0;
    else if (b >= 0xE1 && b <= 0xEC)
      length = 3;
    else if (b == 0xED)
      length = 3, high = 0x9F;
    else if (b >= 0xEE && b <= 0xEF)
      length = 3;
    else if (b == 0xF0)
      length = 4, low = 0x90;
    else if (b >= 0xF1 && b <= 0xF3)
      length = 4;
    else if (b == 0xF4)
      length = 4, high = 0x8F;
    else
      return false;
    if (i + length > size) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const std::uint8_t lowest = k == 1 ? low : 0x80, highest = k == 1 ? high : 0xBF;
      if (bytes[i + k] < lowest || bytes[i + k] > highest) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  frames::TextMotion motion;
  motion.still = data[0] & 1;
  if (!motion.still && (data[0] & 2)) motion.loopGap = (data[0] >> 2) % 24;
  motion.level = static_cast<std::uint8_t>(1 + (data[0] >> 4) % 7);
  motion.invert = data[0] & 128;
  motion.stepMilliseconds = 10 + data[0] % 7 * 10;
  const std::uint8_t lit = motion.invert ? 0 : motion.level, dark = motion.invert ? motion.level : 0;

  frames::MemorySource source({data + 1, size - 1}, data[0] & 64 ? 1 : SIZE_MAX);
  std::optional<frames::TextMovie> movie;
  try {
    movie.emplace(frames::ReadTextGlyphs(source, [](char32_t) {}), motion);
  } catch (const frames::FileError& error) {
    if (std::string(error.what()).empty()) fuzz::Fail("a refusal without a reason");
    if (std::string(error.what()).starts_with("is not UTF-8") == WellFormed(data + 1, size - 1))
      fuzz::Fail("UTF-8 refused or taken against the model");
    return 0;
  }
  if (!WellFormed(data + 1, size - 1)) fuzz::Fail("bytes that are not UTF-8 taken");

  std::vector<std::array<std::uint8_t, kRecordBytes>> records;
  for (std::array<std::uint8_t, kRecordBytes> record; movie->Next(record);) {
    const std::uint16_t ticks = TicksFromBytes(record[0], record[1]);
    if (ticks == 0 || ticks > 3276) fuzz::Fail("a frame of no movie's length");
    for (std::size_t i = kTickBytes; i < kRecordBytes; ++i)
      if (record[i] != lit && record[i] != dark) fuzz::Fail("a level that is neither the text's nor dark");
    records.push_back(record);
  }
  if (records.empty()) fuzz::Fail("a text of no frames");
  if (motion.still) return 0;
  if (records.size() != movie->Width() + motion.loopGap.value_or(frames::kPlainGap))
    fuzz::Fail("not one turn of the loop");
  for (std::size_t k = 0; k < records.size(); ++k) {
    const auto& now = records[k];
    const auto& next = records[(k + 1) % records.size()];
    if (!std::equal(now.begin() + kTickBytes + kRows, now.end(), next.begin() + kTickBytes))
      fuzz::Fail("a seam: a frame is not the one before it a column on");
  }
  return 0;
}
