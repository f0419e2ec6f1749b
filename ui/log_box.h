#pragma once

#include "ui/form_rules.h"

class QPlainTextEdit;
class QString;

namespace varnolux::ui {

/// The line break the log box's text is written with.
inline constexpr std::string_view kLogLineBreak = "\n";

/// Appends the line to the log box on a line of its own, also after text
/// the user typed, puts the caret after it and scrolls it into view.
void AppendLogLine(QPlainTextEdit& logBox, const QString& line);

/// Appends every gathered line (UTF-8) in one step, with the text, caret and
/// scroll position that one AppendLogLine per line gives, but without moving
/// the caret and scrolling once per line.
void AppendPendingLines(QPlainTextEdit& logBox, PendingLog& pending);

}  // namespace varnolux::ui
