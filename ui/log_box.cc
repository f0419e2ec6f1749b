#include "ui/log_box.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace varnolux::ui {

void AppendLogLine(QPlainTextEdit& logBox, const QString& line) {
  PendingLog pending(kLogLineBreak);
  pending.Add(line.toStdString());
  AppendPendingLines(logBox, pending);
}

void AppendPendingLines(QPlainTextEdit& logBox, PendingLog& pending) {
  if (pending.Empty()) return;
  // The last block is empty exactly when the text is empty or ends in a line break.
  const bool atLineStart = logBox.document()->lastBlock().text().isEmpty();
  const std::string text = pending.Take(atLineStart);
  QTextCursor cursor(logBox.document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString::fromStdString(text));
  logBox.setTextCursor(cursor);
  logBox.ensureCursorVisible();
}

}  // namespace varnolux::ui
