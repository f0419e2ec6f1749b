/*
 * Builds the texts of the movie reports' diagnostics and decides when they are sent.
 * ErrorReport::Emit flushes the frame file and hands each diagnostic to the sink, and Failed turns
 * the exception in flight into an error on the current line. WarningReport's hooks are called by a
 * converter as it reads. They test durations and rows against the conversion rules and pass a
 * text-making lambda to Warn, which builds text only for shown warnings and counts the rest.
 * TellHidden reports that count at the movie's end or on failure. frames_ and frameLine_ carry the
 * current frame from FrameBegins to the row and cut-off hooks.
 */
#include "conversion/movie_report.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "conversion/bml_rules.h"
#include "conversion/errors.h"
#include "conversion/frame.h"
#include "conversion/line_indent.h"
#include "conversion/output_file.h"

namespace varnolux {
namespace {

constexpr std::size_t kRowLength = kColumns;

// Appends "s" unless count is 1, so Counted(0, "tick") gives "0 ticks" and Counted(1, "column")
// gives "1 column".
std::string Counted(std::uint64_t count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

// Whether a duration arrives changed, as its ticks give another: only
// durations of 0 ms and of whole ticks up to 65535 ms arrive unchanged.
bool DurationChanges(std::int32_t milliseconds) {
  // A round trip: a duration whose ticks, multiplied back, differ from it is the case that
  // DurationChange describes.
  return DurationToTicks(milliseconds) * kTickMilliseconds != milliseconds;
}

std::string DurationChange(std::int32_t milliseconds) {
  const unsigned ticks = DurationToTicks(milliseconds);
  const std::string given = "duration " + std::to_string(milliseconds) + " ms";
  const std::string written =
      "written as " + Counted(ticks, "tick") + " (" + std::to_string(ticks * kTickMilliseconds) + " ms)";
  // The wrap shown is the low 16 bits of the value: -5 ms becomes 65531 ms and 65540 ms becomes 4
  // ms. The negative and too-large cases are tested first, so the last two cases only see 0 to
  // 65535.
  const std::string wrapped =
      ": the 16-bit wrap makes it " + std::to_string(static_cast<std::uint16_t>(milliseconds)) + " ms, ";
  if (milliseconds < 0) return given + " is negative" + wrapped + written;
  if (milliseconds > 65535) return given + " is above 65535 ms" + wrapped + written;
  if (milliseconds < 20) return given + " is below 20 ms: " + written;
  return given + " is not a multiple of 20 ms: " + written;
}

// Whether the depth has no such level: below 0, or above 2^depth - 1.
bool OutsideLevels(int level, std::uint8_t depth) {
  // The depth < 32 test keeps the shift in range. From depth 32 on, every non-negative int level
  // fits, since an int stays below 2^31. At depth 3 the levels are 0 to 7, so '9', level 9, is
  // outside.
  return level < 0 || (depth < 32 && static_cast<std::uint64_t>(level) >= std::uint64_t{1} << depth);
}

// A character outside the depth's levels is written as whatever the pixel
// rule yields; one inside them can still give a byte above 7 where the
// rule's shift wraps (depths 35 and up).
bool ChangesPixel(unsigned char character, std::uint8_t depth) {
  // At depth 35 the shift count (35 - 3) % 32 is 0, so '9' is inside the levels yet written as 9.
  return OutsideLevels(BmlLevel(character), depth) || BmlPixel(character, depth) > 7;
}

std::string Character(unsigned char character) {
  std::string text = "with code " + std::to_string(character);
  // Only printable ASCII, codes 33 to 126, is quoted. A space, 127 and every control or high byte
  // are named by code, as "with code 32".
  if (character > ' ' && character < 127) text = {'\'', static_cast<char>(character), '\''};
  return text;
}

// column counts from 1, as BmlRow passes first + 1. For level 12 at depth 3 the text reads "above
// 7, the highest of depth 3", and the byte 12 gets the note that the display cannot show it.
std::string PixelChange(unsigned char character, std::size_t column, std::uint8_t depth) {
  const int level = BmlLevel(character);
  const unsigned byte = BmlPixel(character, depth);
  const std::string depthText = std::to_string(depth);
  std::string text = "row character " + Character(character) + " (column " + std::to_string(column) + ")";
  if (level < 0) {
    text += " stands for level " + std::to_string(level) + ", below 0, the lowest of depth " + depthText;
  } else if (OutsideLevels(level, depth)) {
    // This branch is reached only when OutsideLevels holds for a level of 0 or more, which needs
    // depth < 32, so the shift stays in range.
    text += " stands for level " + std::to_string(level) + ", above " +
            std::to_string((std::uint64_t{1} << depth) - 1) + ", the highest of depth " + depthText;
  } else {
    text += " at depth " + depthText;
  }
  text += ": written as " + std::to_string(byte);
  if (byte > 7) text += ", which the display cannot show";
  return text;
}

std::string CutOff(int rows, std::string_view before) {
  return "frame has " + std::to_string(rows) + " of its 8 rows before " + std::string(before) +
         ": its 2 tick bytes are written without pixels, which puts every later frame record 2 bytes off";
}

}  // namespace

void ErrorReport::Emit(DiagnosticKind kind, std::size_t line, std::string_view text) {
  // A failing flush throws out of here before the sink is called, so that diagnostic is not
  // delivered.
  output_.Flush();
  sink_(Diagnostic{kind, path_, line, text});
}

void ErrorReport::Failed() {
  try {
    // The bare throw rethrows the exception being handled so it can be sorted by type, so Failed
    // must be called from inside a catch handler or std::terminate follows. Other exception types
    // are dropped here, and ConvertReported rethrows them anyway.
    throw;
  } catch (const EFrameFileError&) {
    // Told by the run, under the destination's name.
  } catch (const std::exception& error) {
    // The flush may fail instead: in a run of one write a byte, that failure came first.
    Emit(DiagnosticKind::kError, line_, ErrorMessage(error));
  } catch (...) {
  }
}

void WarningReport::FrameBegins() {
  ++frames_;
  // Line() is then the frame's opening line, on which the cut-off warnings are placed and which
  // RowOutsideFrame names.
  frameLine_ = Line();
}

void WarningReport::Duration(std::int32_t milliseconds) {
  if (DurationChanges(milliseconds)) Warn(Line(), [&] { return DurationChange(milliseconds); });
}

void WarningReport::BlmRow(InputFile& file, std::string_view text) {
  // A long row is kept only as far as its first characters; its length is counted whole.
  const std::uint64_t length = LengthOfLineJustRead(file, text);
  // The indent test runs only for a non-empty row; an empty one gets its own warning below.
  if (!text.empty()) {
    if (const std::uint64_t indent = IndentOfLineJustRead(file, text)) {
      Warn(Line(), [&] {
        return "row begins with " + Counted(indent, "blank or control character") +
               ", which trimming removes: its pixels move " + Counted(indent, "column") + " left";
      });
    }
  }
  if (text.empty()) {
    Warn(Line(), [] { return std::string("row is empty: all 18 pixels are dark"); });
  } else if (length < kRowLength) {
    Warn(Line(), [&] {
      const std::uint64_t missing = kRowLength - length;
      return "row has only " + std::to_string(length) + " of 18 characters: " +
             (missing == 1 ? std::string("the last pixel is dark")
                           : "the last " + Counted(missing, "pixel") + " are dark");
    });
  } else if (length > kRowLength) {
    Warn(Line(), [&] {
      return "row has " + std::to_string(length) + " characters, 18 expected: the " +
             std::to_string(length - kRowLength) + " after the 18th " +
             (length - kRowLength == 1 ? "is" : "are") + " ignored";
    });
  }
}

void WarningReport::BmlRow(std::string_view text, std::uint8_t depth) {
  // Characters beyond kRowLength are not checked.
  const std::size_t given = std::min(text.size(), kRowLength);
  // The 256-entry table is rebuilt only when the depth differs from the one it was built for.
  // changesDepth_ starts at -1, which no uint8_t depth equals, so the first call always builds it.
  if (depth != changesDepth_) {
    for (std::size_t character = 0; character < changes_.size(); ++character)
      changes_[character] = ChangesPixel(static_cast<unsigned char>(character), depth);
    changesDepth_ = depth;
  }
  std::size_t first = given;
  std::size_t changed = 0;
  for (std::size_t column = 0; column < given; ++column) {
    // The post-increment sets first on the first changed character only. changed counts them all,
    // so the warning names the first and counts the rest.
    if (changes_[static_cast<unsigned char>(text[column])] && changed++ == 0) first = column;
  }
  if (changed == 0) return;
  Warn(Line(), [&] {
    std::string warning = PixelChange(static_cast<unsigned char>(text[first]), first + 1, depth);
    if (changed > 1) warning += " (and " + std::to_string(changed - 1) + " more in this row)";
    return warning;
  });
}

void WarningReport::RowOutsideFrame() {
  Warn(Line(), [&] {
    // frames_ tells a row before any frame from one after a full frame.
    if (frames_ == 0) return std::string("<row> before the first <frame> is passed over");
    return "<row> after the 8 rows of the frame on line " + std::to_string(frameLine_) + " is passed over";
  });
}

void WarningReport::FrameCutOffByNextFrame(int rows) {
  // Placed on the cut-off frame's own line, while the text names the current line, where the next
  // frame began.
  Warn(frameLine_, [&] { return CutOff(rows, "the next <frame> on line " + std::to_string(Line())); });
}

void WarningReport::FrameCutOffByEnd(int rows) {
  Warn(frameLine_, [&] { return CutOff(rows, "the end of the file"); });
}

void WarningReport::MovieEnds(std::string_view frameOpening) {
  if (frames_ == 0) {
    Warn(1, [&] {
      return "no frame in this movie: no line begins with \"" + std::string(frameOpening) +
             "\", so nothing is written";
    });
  }
  // Called last, so the hidden count follows every warning of the movie.
  TellHidden();
}

void WarningReport::Failed() {
  // The hidden count is emitted before any error that ErrorReport::Failed adds.
  TellHidden();
  ErrorReport::Failed();
}

void WarningReport::TellHidden() {
  if (hidden_ == 0) return;
  // std::exchange zeroes the count, so a second call sends nothing.
  const std::size_t hidden = std::exchange(hidden_, 0);
  Emit(DiagnosticKind::kWarning, firstHiddenLine_,
       Counted(hidden, "more warning") + " in this movie not shown");
}

}  // namespace varnolux
