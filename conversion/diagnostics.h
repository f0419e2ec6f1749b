#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace varnolux {

enum class DiagnosticKind { kWarning, kError };

/// One thing a run has to say about a place in a file.
struct Diagnostic {
  DiagnosticKind kind;
  /// The movie's path as the run built it, the destination name when the
  /// frame file failed (empty for standard output), or the folder text when
  /// the source folder could not be listed.
  std::string_view path;
  /// Counted from 1; 0 when it concerns the file as a whole.
  std::size_t line;
  std::string_view text;
};

using DiagnosticSink = std::function<void(const Diagnostic&)>;

/// Who listens to a run, and to what. Without a sink the converters run as
/// they always do: no line is counted and no text is made.
struct DiagnosticOptions {
  /// Receives every failure with its place; warnings too when asked for.
  DiagnosticSink sink;
  /// Also report each place where the rules change what a movie says: at
  /// most kShownWarnings a movie, then one line with the count of the rest.
  bool warnings = false;
};

inline constexpr int kShownWarnings = 10;

}  // namespace varnolux
