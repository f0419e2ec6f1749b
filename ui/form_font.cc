/*
 * Chooses the window's font from the design's table, or the system's general font when the
 * designed family is not installed, with its pixel size scaled to the screen, and measures the
 * height of "0" in a font, which scales the whole layout.
 */
#include "ui/form_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include "ui/form_rules.h"

namespace varnolux::ui {

QFont FormFont(int pixelsPerInch) {
  const QString designed =
      QString::fromUtf8(kForm.fontName.data(), static_cast<qsizetype>(kForm.fontName.size()));
  QFont font = QFontDatabase::families().contains(designed)
                   ? QFont(designed)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(-ScaledFontHeight(pixelsPerInch));  // the height is asked for as a negative number
  return font;
}

int TextHeight(const QFont& font) { return QFontMetrics(font).size(0, QStringLiteral("0")).height(); }

}  // namespace varnolux::ui
