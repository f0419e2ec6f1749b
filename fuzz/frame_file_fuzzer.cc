// A frame file of arbitrary bytes, handed over in reads of a size the first
// byte picks: the reader finds exactly the whole records at their offsets, and
// the summary, the check and the drawings agree with an independent reading.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "frames/frame_check.h"
#include "frames/frame_summary.h"
#include "frames/lamp_picture.h"
#include "frames/memory_source.h"
#include "frames/text_frame.h"
#include "fuzz/fuzz_support.h"

namespace varnolux::fuzz {
namespace {

// A record is two tick bytes and 18 × 8 pixel bytes, as the checks below read them.
constexpr std::size_t kRecord = 146;

// Reads the file through a source that returns at most maxRead bytes per read, checks each record
// against its raw bytes, then compares the summary, check and JSON with totals gathered here.
void CheckFile(std::span<const std::uint8_t> file, std::size_t maxRead, int scale) {
  // The bytes of a last partial record must be counted as trailing and never turn into a record.
  const std::size_t whole = file.size() / kRecord;
  frames::MemorySource source(file, maxRead);
  frames::FrameReader reader(source);
  frames::FrameSummary summary;
  frames::FrameCheck check;
  const frames::LampPainter lamps(scale);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(lamps.Width()));
  const std::size_t paletteSize = frames::LampPainter::Palette().size();

  std::uint64_t milliseconds = 0, zeroTicks = 0, outOfRange = 0;
  std::set<std::uint8_t> levels;
  std::size_t index = 0;
  while (const frames::FrameRecord* record = reader.Next()) {
    if (index >= whole) Fail("more records than whole records in the file");
    const std::uint8_t* bytes = file.data() + index * kRecord;
    if (record->index != index || record->offset != index * kRecord) Fail("a record out of place");
    // Ticks are little-endian: the bytes 0x2C 0x01 give 44 + 256 = 300.
    if (record->ticks != bytes[0] + 256 * bytes[1]) Fail("ticks not low byte first");
    bool above = false;
    for (int column = 0; column < 18; ++column) {
      for (int row8 = 0; row8 < 8; ++row8) {
        // Pixels are stored column by column: column c, row r is byte 2 + 8c + r, so column 1, row
        // 0 is byte 10.
        const std::uint8_t pixel = bytes[2 + 8 * column + row8];
        if (record->Pixel(column, row8) != pixel) Fail("a pixel not column by column");
        levels.insert(pixel);
        above |= pixel > 7;
      }
    }
    // A tick counts 20 ms here, so 300 ticks add 6000 ms.
    milliseconds += 20u * record->ticks;
    zeroTicks += record->ticks == 0;
    outOfRange += above;
    summary.Add(*record);
    check.Add(*record);

    // After the heading, row by row: a digit per level, "+" above 7.
    const std::string text = frames::PlainFrame(*record);
    std::string rows;
    for (int row8 = 0; row8 < 8; ++row8) {
      for (int column = 0; column < 18; ++column) {
        const std::uint8_t pixel = bytes[2 + 8 * column + row8];
        rows += pixel > 7 ? '+' : static_cast<char>('0' + pixel);
      }
      rows += '\n';
    }
    if (text != frames::FrameHeading(*record) + rows + "\n") Fail("a plain frame against the rule");
    // Samples rows at steps of a fifth of the height, and at least 1, so even a picture under 5
    // rows high is walked.
    for (int y = 0; y < lamps.Height(); y += std::max(1, lamps.Height() / 5)) {
      lamps.PaintRow(*record, y, row);
      // Each painted value must index the palette.
      if (*std::max_element(row.begin(), row.end()) >= paletteSize) Fail("a colour outside the palette");
    }
    ++index;
  }
  summary.Finish(reader);
  check.Finish(reader);

  // The reader's own frame count must agree with the records it gave.
  if (index != whole || reader.Frames() != whole) Fail("whole records missed");
  if (reader.TrailingBytes() != file.size() % kRecord || reader.Bytes() != file.size())
    Fail("the rest miscounted");
  if (summary.frames != whole || summary.bytes != file.size() ||
      summary.durationMilliseconds != milliseconds || summary.zeroTickFrames != zeroTicks ||
      summary.outOfRangeFrames != outOfRange || summary.trailingBytes != file.size() % kRecord)
    Fail("the summary disagrees");
  // levelsUsed must mark exactly the pixel values seen, no more and no fewer.
  for (int level = 0; level < 256; ++level)
    if (summary.levelsUsed[static_cast<std::size_t>(level)] !=
        levels.contains(static_cast<std::uint8_t>(level)))
      Fail("the levels disagree");
  // The check must pass exactly when no pixel is above 7 and no bytes trail.
  if (check.Passed() != (outOfRange == 0 && file.size() % kRecord == 0)) Fail("the check passes wrongly");
  const std::string report = check.Report("f");
  // A report may hold at most 20 finding lines plus one count line.
  if (std::count(report.begin(), report.end(), '\n') > 21) Fail("more than 20 findings and a count");
  if (!frames::SummaryJson(summary).ends_with("}}\n")) Fail("the JSON is not closed");
}

}  // namespace
}  // namespace varnolux::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: the largest read (0 means no limit) and the lamps' scale.
  const std::size_t maxRead = data[0] == 0 ? SIZE_MAX : data[0];
  const int scale = 1 + data[0] % 9;
  varnolux::fuzz::CheckFile({data + 1, size - 1}, maxRead, scale);
  return 0;
}
