/*
 * Turns a glyph sequence into frame records one frame at a time, either scrolling the text across
 * the display or showing each line centred and still. Moving, a Strip yields the text's columns
 * with a dark column between letters, then the loop gap, and then wraps to the start. TextMovie
 * keeps the visible columns in shown_ and shifts one new strip column in per frame. Still,
 * NextStill paints one line at a time into shown_. Next turns shown_ into records, and
 * TextMovieSource hands those records out as a byte stream of any read size.
 */
#include "frames/text_movie.h"

#include <algorithm>
#include <cstring>

#include "frames/file_error.h"
#include "frames/text_glyphs.h"

namespace varnolux::frames {
namespace {

// The columns of the glyphs from..to, one dark column between two of them.
std::uint64_t WidthOf(const std::vector<GlyphNumber>& glyphs, std::size_t from, std::size_t to) {
  // Glyphs of 3, 5 and 4 columns give 3 + 6 + 5 = 14; an empty range gives 0.
  std::uint64_t width = 0;
  for (std::size_t i = from; i < to; ++i) width += GlyphAt(glyphs[i]).columns.size() + (i > from ? 1 : 0);
  return width;
}

// Gives the index of the first kLineGapGlyph at or after from, or the glyph count when the line
// runs to the end.
std::size_t LineEnd(const std::vector<GlyphNumber>& glyphs, std::size_t from) {
  return static_cast<std::size_t>(
      std::find(glyphs.begin() + static_cast<std::ptrdiff_t>(from), glyphs.end(), kLineGapGlyph) -
      glyphs.begin());
}

// A line as its characters, cut short, to say which line is meant.
std::string Quoted(const std::vector<GlyphNumber>& glyphs, std::size_t from, std::size_t to) {
  // At most 30 glyphs are shown, a box glyph as '?', and '...' marks a line that was cut.
  constexpr std::size_t kShown = 30;
  std::string text = "'";
  for (std::size_t i = from; i < std::min(to, from + kShown); ++i)
    text += glyphs[i] == kBoxGlyph ? "?" : Utf8Of(GlyphAt(glyphs[i]).character);
  return text + (to - from > kShown ? "...'" : "'");
}

}  // namespace

std::uint8_t TextMovie::Strip::Next() {
  for (;;) {
    // After the last glyph's columns, glyph_ equals the count, so later calls skip this branch and
    // only drain the gap before wrapping.
    if (glyph_ < glyphs_.size()) {
      const std::vector<std::uint8_t>& columns = GlyphAt(glyphs_[glyph_]).columns;
      if (column_ < columns.size()) return columns[column_++];
      column_ = 0;
      if (++glyph_ < glyphs_.size()) return 0;  // between two letters
      // The gap is armed once, as the last glyph ends; with a gap of 0 the strip goes straight
      // back to the first glyph.
      gapLeft_ = gap_;
    }
    if (gapLeft_ > 0) {
      --gapLeft_;
      return 0;
    }
    glyph_ = 0;
  }
}

TextMovie::TextMovie(std::vector<GlyphNumber> glyphs, const TextMotion& motion)
    : glyphs_(std::move(glyphs)), motion_(motion) {
  if (glyphs_.empty()) throw FileError("holds no text to show");
  width_ = WidthOf(glyphs_, 0, glyphs_.size());
  if (motion_.still) {
    for (std::size_t from = 0; from < glyphs_.size();) {
      const std::size_t to = LineEnd(glyphs_, from);
      const std::uint64_t width = WidthOf(glyphs_, from, to);
      if (width > kColumns)
        throw FileError("has the line " + Quoted(glyphs_, from, to) + ", " + std::to_string(width) +
                        " columns wide: --still shows at most " + std::to_string(kColumns));
      from = to + 1;
    }
    return;
  }
  // The movie is one turn of the loop, which begins with the first column of
  // the text in the display's last column.
  period_ = width_ + motion_.loopGap.value_or(kPlainGap);
  // One frame per column of the period, the first included.
  framesLeft_ = period_;
  strip_.emplace(glyphs_, period_ - width_);
  // Skips far enough that the last of the kColumns columns taken next is strip column 0: were
  // kColumns 18 and period_ 30, skip is 13 and shown_ holds columns 13..29 and then 0; with
  // period_ 10, skip is 3 and the last is column 20, again 0 modulo 10.
  for (std::uint64_t skip = (period_ - (kColumns - 1) % period_) % period_; skip > 0; --skip) strip_->Next();
  for (std::uint8_t& column : shown_) column = strip_->Next();
}

bool TextMovie::Next(std::span<std::uint8_t, kRecordBytes> record) {
  if (motion_.still) {
    // A new line is loaded only when the previous one's ticks are all written.
    if (ticksLeft_ == 0 && !NextStill()) return false;
  } else if (ticksLeft_ == 0) {
    if (framesLeft_ == 0) return false;
    // The first frame shows shown_ as the constructor built it; each later one shifts left by a
    // column and takes the next strip column.
    if (framesLeft_-- != period_) {
      std::copy(shown_.begin() + 1, shown_.end(), shown_.begin());
      shown_.back() = strip_->Next();
    }
    ticksLeft_ = carry_.Next(motion_.stepMilliseconds);
  }
  // A frame longer than kMaxMovieTicks is written as several records with the same pixels, the
  // last taking the rest; a frame of 0 ticks still gives one record.
  const std::uint64_t ticks = std::min<std::uint64_t>(ticksLeft_, kMaxMovieTicks);
  Write(record, ticks);
  ticksLeft_ -= ticks;
  return true;
}

bool TextMovie::NextStill() {
  if (nextLine_ >= glyphs_.size()) return false;
  const std::size_t to = LineEnd(glyphs_, nextLine_);
  shown_.fill(0);
  // An odd column left over goes to the right.
  auto column = static_cast<std::size_t>((kColumns - WidthOf(glyphs_, nextLine_, to)) / 2);
  for (std::size_t i = nextLine_; i < to; ++i) {
    for (const std::uint8_t bits : GlyphAt(glyphs_[i]).columns) shown_[column++] = bits;
    // The dark column between letters; after the last letter it is only counted, never written.
    ++column;
  }
  // Steps over the kLineGapGlyph, so the next call starts on the following line.
  nextLine_ = to + 1;
  ticksLeft_ = carry_.Next(motion_.stillMilliseconds);
  return true;
}

void TextMovie::Write(std::span<std::uint8_t, kRecordBytes> record, std::uint64_t ticks) const {
  record[0] = static_cast<std::uint8_t>(ticks & 0xFF);
  record[1] = static_cast<std::uint8_t>(ticks >> 8);
  // Inverting swaps the two levels, so unlit pixels take motion_.level.
  const std::uint8_t lit = motion_.invert ? 0 : motion_.level, dark = motion_.invert ? motion_.level : 0;
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row)
      record[kTickBytes + PixelIndex(column, row)] =
          (shown_[static_cast<std::size_t>(column)] >> row & 1) ? lit : dark;
}

std::size_t TextMovieSource::Read(std::span<std::uint8_t> bytes) {
  std::size_t given = 0;
  while (given < bytes.size()) {
    // given_ at kRecordBytes means the held record is used up, as at the start, so a record is
    // made only when bytes are asked for.
    if (given_ == kRecordBytes) {
      // Once ended_ is set, later reads return 0 without calling the movie again.
      if (ended_ || !movie_.Next(record_)) {
        ended_ = true;
        break;
      }
      given_ = 0;
    }
    const std::size_t n = std::min(bytes.size() - given, kRecordBytes - given_);
    std::memcpy(bytes.data() + given, record_.data() + given_, n);
    given_ += n;
    given += n;
  }
  return given;
}

}  // namespace varnolux::frames
