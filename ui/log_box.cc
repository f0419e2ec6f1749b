#include "ui/log_box.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace varnolux::ui {

void AppendLogLine(QPlainTextEdit& logBox, const QString& line) {
  QTextCursor cursor(logBox.document());
  cursor.movePosition(QTextCursor::End);
  // The last block is empty exactly when the text is empty or ends in a line break.
  if (logBox.document()->lastBlock().text().isEmpty()) {
    cursor.insertText(line + u'\n');
  } else {
    cursor.insertText(u'\n' + line);
  }
  logBox.setTextCursor(cursor);
  logBox.ensureCursorVisible();
}

}  // namespace varnolux::ui
