#pragma once

class QPlainTextEdit;
class QString;

namespace varnolux::ui {

/// Appends the line to the log box on a line of its own, also after text
/// the user typed, puts the caret after it and scrolls it into view.
void AppendLogLine(QPlainTextEdit& logBox, const QString& line);

}  // namespace varnolux::ui
