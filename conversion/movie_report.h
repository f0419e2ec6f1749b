#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/diagnostics.h"
#include "conversion/frame_layout.h"

namespace varnolux {

class InputFile;
class OutputFile;

// What a converter tells about the movie it reads. Each converter is built
// once for each kind of report, and calls it where the places it reports are
// read: NoReport, the plain run, keeps nothing and compiles to nothing;
// ErrorReport counts the lines, so that a failure can be placed; WarningReport
// also tells each place where the rules change what the movie says.

class NoReport {
 public:
  /// Whether the report must see each row of a frame, which keeps the
  /// converters from taking a frame's eight rows in one step.
  static constexpr bool kLooksAtEachRow = false;

  void NextLine() {}
  void LinesTaken(std::size_t) {}
  void Closing() {}
  void FrameBegins() {}
  void Duration(std::int32_t) {}
  void BlmRow(InputFile&, std::string_view) {}
  void BmlRow(std::string_view, std::uint8_t) {}
  void RowOutsideFrame() {}
  void FrameCutOffByNextFrame(int) {}
  void FrameCutOffByEnd(int) {}
  void MovieEnds(std::string_view) {}
};

class ErrorReport : public NoReport {
 public:
  ErrorReport(OutputFile& output, const std::string& path, const DiagnosticSink& sink)
      : output_(output), path_(path), sink_(sink) {}

  /// A line is about to be read: a failure from here on is placed on it.
  void NextLine() { ++line_; }
  /// So many lines were read in one step.
  void LinesTaken(std::size_t lines) { line_ += lines; }
  /// The lines are done: a failure from here on concerns the file as a whole.
  void Closing() { line_ = 0; }
  /// Called while a failure is handled: reports it at its place, unless the
  /// frame file failed, which the run reports under the destination's name.
  void Failed();

 protected:
  std::size_t Line() const { return line_; }
  /// Hands the frame file what it holds first, so that what a diagnostic
  /// tells never runs ahead of the frames, as in a run of one write a byte.
  void Emit(DiagnosticKind kind, std::size_t line, std::string_view text);

 private:
  OutputFile& output_;
  const std::string& path_;
  const DiagnosticSink& sink_;
  std::size_t line_ = 0;  // 0 before the first line is read
};

class WarningReport : public ErrorReport {
 public:
  static constexpr bool kLooksAtEachRow = true;

  using ErrorReport::ErrorReport;

  void FrameBegins();
  /// A frame's duration, as read, before it becomes ticks.
  void Duration(std::int32_t milliseconds);
  /// A BLM row line, just read.
  void BlmRow(InputFile& file, std::string_view text);
  /// A BML row text, trimmed, and the depth its pixels are read at.
  void BmlRow(std::string_view text, std::uint8_t depth);
  void RowOutsideFrame();
  /// A BML frame that got this many rows before the next frame began, or
  /// before the end of the file.
  void FrameCutOffByNextFrame(int rows);
  void FrameCutOffByEnd(int rows);
  /// The movie is read; frameOpening is what begins a frame line.
  void MovieEnds(std::string_view frameOpening);
  void Failed();

 private:
  // The text is made only for the warnings shown; the rest are counted.
  template <typename MakeText>
  void Warn(std::size_t line, MakeText makeText) {
    if (shown_ < kShownWarnings) {
      ++shown_;
      Emit(DiagnosticKind::kWarning, line, makeText());
    } else if (hidden_++ == 0) {
      firstHiddenLine_ = line;
    }
  }
  void TellHidden();

  int shown_ = 0;
  std::size_t hidden_ = 0;
  std::size_t firstHiddenLine_ = 0;
  std::size_t frames_ = 0;
  std::size_t frameLine_ = 0;  // of the frame begun last
  // Which row characters the rule changes, at the depth they were found for.
  std::array<bool, 256> changes_{};
  int changesDepth_ = -1;
};

/// Takes a frame's eight row lines in one step through take(), which returns
/// whether it took them, unless the report must see each row. The lines are
/// counted once taken; the one failure that the step can meet, the end test
/// after the last of them, is placed on that last line, as row by row.
template <typename Report, typename Take>
bool TakeRowsAtOnce(Report& report, Take take) {
  if constexpr (Report::kLooksAtEachRow) {
    return false;
  } else {
    bool taken = false;
    try {
      taken = take();
    } catch (...) {
      report.LinesTaken(kRows);
      throw;
    }
    if (taken) report.LinesTaken(kRows);
    return taken;
  }
}

/// Takes frames whole through take(), which returns how many lines it took,
/// unless the report must see each row: then none.
template <typename Report, typename Take>
std::size_t TakeFramesWhole(Report&, Take take) {
  if constexpr (Report::kLooksAtEachRow) {
    return 0;
  } else {
    return take();
  }
}

/// Converts one movie, convert(report) doing the work, with the report the
/// options ask for: none without a sink, errors, or warnings as well.
template <typename Convert>
void ConvertReported(OutputFile& output, const std::string& path, const DiagnosticOptions& options,
                     Convert convert) {
  auto run = [&convert](auto&& report) {
    try {
      convert(report);
    } catch (...) {
      report.Failed();
      throw;
    }
  };
  if (!options.sink) {
    NoReport none;
    convert(none);
  } else if (options.warnings) {
    run(WarningReport(output, path, options.sink));
  } else {
    run(ErrorReport(output, path, options.sink));
  }
}

}  // namespace varnolux
