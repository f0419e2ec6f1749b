// The page's wasm: what the worker calls. Each call does one piece of work
// of the windows or of the viewer with the project's own code and hands its
// results back through varnolux_answer; the script only moves bytes.
#include <emscripten/emscripten.h>

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "conversion/errors.h"
#include "conversion/frame_layout.h"
#include "frames/bml_writer.h"
#include "frames/file_error.h"
#include "frames/frame_reader.h"
#include "frames/frame_summary.h"
#include "frames/lamp_picture.h"
#include "frames/memory_sink.h"
#include "frames/memory_source.h"
#include "frames/picture_decoders.h"
#include "frames/picture_options.h"
#include "frames/text_glyphs.h"
#include "frames/text_movie.h"
#include "platform/error_numbers.h"
#include "ui/convert_action.h"
#include "ui/form_rules.h"
#include "web/browser_file_system.h"
#include "web/browser_imports.h"

namespace varnolux::web {
namespace {

void Tell(Answer kind, std::string_view text) {
  varnolux_answer(static_cast<int>(kind), text.data(), text.size());
}

// The form as the page has it when Convert! is pressed; the log box's text
// comes in whole and goes back whole, grown by the windows' append rule.
class PageForm final : public ui::ConvertForm {
 public:
  PageForm(std::string folderText, std::string destinationName, std::string logText)
      : folderText_(std::move(folderText)),
        destinationName_(std::move(destinationName)),
        logText_(std::move(logText)) {}

  std::string FolderText() override { return folderText_; }
  std::string DestinationName() override { return destinationName_; }
  void ShowFolderText(std::string_view text) override { Tell(Answer::kFolderText, text); }
  // A text area holds its lines with LF, whatever the system.
  std::string_view LogLineBreak() const override { return "\n"; }
  std::string LogLine(std::string_view name) override { return std::string(name); }
  void AppendLogLines(ui::PendingLog& pending) override {
    logText_ += pending.Take(ui::AtLineStart(logText_));
  }
  const std::string& LogText() const { return logText_; }

 private:
  std::string folderText_, destinationName_, logText_;
};

// What the page holds between calls: the folder it was given and the
// frames of the last picture, for its preview.
struct PageState {
  std::string folderName;
  std::vector<std::string> names;
  std::vector<std::uint8_t> pictureFrames;
  std::vector<std::uint8_t> pixels;  // RGBA of the last frame painted
  int pixelsWidth = 0, pixelsHeight = 0;
};

PageState& State() {
  static PageState state;
  return state;
}

std::string Text(const char* bytes, std::size_t length) { return std::string(bytes, length); }

// A source of at most one record's bytes from offset on, so that painting
// one frame reads 146 bytes, not a block.
class RecordSource final : public frames::ByteSource {
 public:
  RecordSource(int slot, double offset) : slot_(slot), offset_(offset) {}
  std::size_t Read(std::span<std::uint8_t> bytes) override {
    const std::size_t want = std::min(bytes.size(), left_);
    if (want == 0) return 0;
    const int read = varnolux_read(slot_, offset_, bytes.data(), want);
    if (read < 0) throw frames::FileError(InOutErrorMessage(kGeneralFailure));
    offset_ += read;
    left_ -= static_cast<std::size_t>(read);
    return static_cast<std::size_t>(read);
  }

 private:
  int slot_;
  double offset_;
  std::size_t left_ = kRecordBytes;
};

// Paints a record as the lamps of the viewer's pictures; its milliseconds.
int Paint(const frames::FrameRecord& record) {
  PageState& state = State();
  const frames::LampPainter lamps(frames::LampPainter::kDefaultScale);
  static const std::vector<frames::Rgb> palette = frames::LampPainter::Palette();
  state.pixelsWidth = lamps.Width();
  state.pixelsHeight = lamps.Height();
  state.pixels.assign(static_cast<std::size_t>(lamps.Width() * lamps.Height() * 4), 255);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(lamps.Width()));
  for (int y = 0; y < lamps.Height(); ++y) {
    lamps.PaintRow(record, y, row);
    for (int x = 0; x < lamps.Width(); ++x) {
      const frames::Rgb& colour = palette[row[static_cast<std::size_t>(x)]];
      std::uint8_t* pixel = &state.pixels[static_cast<std::size_t>((y * lamps.Width() + x) * 4)];
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
    }
  }
  return static_cast<int>(record.Milliseconds());
}

frames::PictureOptions PictureOptionsOf(int fit, int resample, int dither, int invert,
                                        std::uint32_t stillMilliseconds) {
  frames::PictureOptions options;
  options.fit = static_cast<frames::Fit>(fit);
  if (resample >= 0) options.resample = static_cast<frames::Resample>(resample);
  options.dither = static_cast<frames::Dither>(dither);
  options.invert = invert != 0;
  options.stillMilliseconds = stillMilliseconds;
  return options;
}

// A number of the page's form, held to the bounds the viewer's options have.
// It comes as the script's number, so that no fraction, nothing too large to
// count and nothing that is no number at all is taken for another number.
std::uint32_t Within(double value, std::uint32_t low, std::uint32_t high, const std::string& what,
                     const std::string& unit = "") {
  if (!(value >= low && value <= high) || value != std::floor(value))
    throw frames::FileError(what + " " + std::to_string(low) + " to " + std::to_string(high) + unit);
  return static_cast<std::uint32_t>(value);
}

// Frames made for the page's preview, answered as the BML movie that
// varnolux-frames bml writes of them, held in memory: the page has no files to put it in.
void AnswerMovie(std::vector<std::uint8_t> frames) {
  frames::MemorySink movie;
  frames::BmlWriter bml(movie);
  frames::MemorySource records(frames);
  frames::FrameReader reader(records);
  while (const frames::FrameRecord* record = reader.Next()) bml.Add(*record);
  bml.Close();
  movie.Check();
  State().pictureFrames = std::move(frames);
  Tell(Answer::kBml, movie.Bytes());
}

}  // namespace
}  // namespace varnolux::web

using namespace varnolux;
using namespace varnolux::web;

extern "C" {

/// The title of the error box, as the windows make theirs from their program's name.
EMSCRIPTEN_KEEPALIVE void web_title() {
  const std::u16string title = ui::TitleFromExecutable(u"varnolux-converter.html", u"/", ui::AsciiLowerCase);
  std::string bytes;
  for (const char16_t unit : title) bytes += static_cast<char>(unit);  // the name is ASCII
  Tell(Answer::kTitle, bytes);
}

/// Starts a new folder of the name given, with no files yet.
EMSCRIPTEN_KEEPALIVE void web_folder(const char* name, std::size_t length) {
  State().folderName = Text(name, length);
  State().names.clear();
}

/// Adds the next file of the folder: slot n is the n-th name added.
EMSCRIPTEN_KEEPALIVE void web_folder_add(const char* name, std::size_t length) {
  State().names.push_back(Text(name, length));
}

/// Convert!: one run with the form's texts, as the windows make it. Answers
/// the shortened folder text, the log box's new text and, after a
/// failure, the error box's text.
EMSCRIPTEN_KEEPALIVE void web_convert(const char* folder, std::size_t folderLength, const char* destination,
                                      std::size_t destinationLength, const char* log, std::size_t logLength) {
  BrowserFileSystem files(State().folderName, State().names);
  PageForm form(Text(folder, folderLength), Text(destination, destinationLength), Text(log, logLength));
  std::string error;
  try {
    ui::RunConversion(form, &files);
  } catch (...) {
    error = ui::WithFullStop(ErrorMessage(std::current_exception()));
  }
  Tell(Answer::kLogText, form.LogText());
  if (!error.empty()) Tell(Answer::kError, error);
}

/// The viewer's summary of the frame file, read a block at a time.
EMSCRIPTEN_KEEPALIVE void web_summary(const char* name, std::size_t length) {
  try {
    BrowserSource source(kFrameFileSlot);
    frames::FrameReader reader(source);
    Tell(Answer::kSummary, frames::SummaryText(frames::Summarize(reader), Text(name, length)));
  } catch (const std::exception& failure) {
    Tell(Answer::kError, Text(name, length) + ": " + failure.what());
  }
}

/// Paints frame index of the frame file (source 0) or of the picture
/// (source 1); its milliseconds, or -1 when there is no such whole frame.
EMSCRIPTEN_KEEPALIVE int web_paint(int source, double index) {
  try {
    if (source == 0) {
      RecordSource bytes(kFrameFileSlot, index * static_cast<double>(kRecordBytes));
      frames::FrameReader reader(bytes);
      const frames::FrameRecord* record = reader.Next();
      return record ? Paint(*record) : -1;
    }
    const std::vector<std::uint8_t>& frames = State().pictureFrames;
    const std::size_t at = static_cast<std::size_t>(index) * kRecordBytes;
    if (index < 0 || at + kRecordBytes > frames.size()) return -1;
    frames::MemorySource bytes(std::span(frames).subspan(at, kRecordBytes));
    frames::FrameReader reader(bytes);
    return Paint(*reader.Next());
  } catch (const std::exception&) {
    return -1;
  }
}

/// How many whole frames the frame file (source 0) or the picture (source 1) holds.
EMSCRIPTEN_KEEPALIVE double web_frames(int source) {
  const double bytes =
      source == 0 ? varnolux_size(kFrameFileSlot) : static_cast<double>(State().pictureFrames.size());
  return static_cast<double>(static_cast<std::uint64_t>(bytes) / kRecordBytes);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_pixels() { return State().pixels.data(); }
EMSCRIPTEN_KEEPALIVE int web_pixels_width() { return State().pixelsWidth; }
EMSCRIPTEN_KEEPALIVE int web_pixels_height() { return State().pixelsHeight; }

/// A GIF or PNG made into frames with the viewer's options and written as
/// its BML movie; answers the movie, or the failure with the picture's name.
/// fit, resample and dither count as their enums; a resample below 0 is the
/// viewer's own choice.
EMSCRIPTEN_KEEPALIVE void web_picture(const char* name, std::size_t length, int fit, int resample, int dither,
                                      int invert, double stillMilliseconds) {
  State().pictureFrames.clear();
  try {
    const std::uint32_t still =
        Within(stillMilliseconds, 1, frames::kMaxStillMilliseconds, "a still picture is shown for", " ms");
    BrowserSource source(kPictureSlot);
    AnswerMovie(frames::FramesOfPicture(source, PictureOptionsOf(fit, resample, dither, invert, still)));
  } catch (const std::exception& failure) {
    Tell(Answer::kError, Text(name, length) + ": " + ErrorMessage(failure));
  }
}

/// A UTF-8 text made into frames as varnolux-frames makes one, moving or
/// still, and written as its BML movie; answers the movie and a warning for
/// each character the font has not, or the failure. A loop gap below 0 is
/// none: the text comes in from the dark and leaves into it. The numbers are
/// the form's as the script has them, held to their bounds here.
EMSCRIPTEN_KEEPALIVE void web_text(const char* text, std::size_t length, double stepMilliseconds,
                                   double loopGap, int still, double stillMilliseconds, double level,
                                   int invert) {
  State().pictureFrames.clear();
  try {
    frames::TextMotion motion;
    motion.stepMilliseconds =
        Within(stepMilliseconds, 1, frames::kMaxStepMilliseconds, "a text moves a column every", " ms");
    if (!(loopGap < 0)) motion.loopGap = Within(loopGap, 0, frames::kMaxLoopGap, "the gap of a loop is");
    motion.still = still != 0;
    motion.stillMilliseconds =
        Within(stillMilliseconds, 1, frames::kMaxStillMilliseconds, "a still text is shown for", " ms");
    motion.level =
        static_cast<std::uint8_t>(Within(level, 1, kBrightestLevel, "the level of a text's lit pixels is"));
    motion.invert = invert != 0;
    frames::MemorySource words(std::span(reinterpret_cast<const std::uint8_t*>(text), length));
    std::string warnings;
    std::vector<frames::GlyphNumber> glyphs = frames::ReadTextGlyphs(words, [&warnings](char32_t character) {
      warnings += "warning: " + frames::MissingGlyphWarning(character) + "\n";
    });
    frames::TextMovieSource movie(std::move(glyphs), motion);
    AnswerMovie(frames::ReadAll(movie));
    if (!warnings.empty()) Tell(Answer::kWarnings, warnings);
  } catch (const std::exception& failure) {
    Tell(Answer::kError, ErrorMessage(failure));
  }
}

}  // extern "C"
