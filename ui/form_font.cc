#include "ui/form_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace varnolux::ui {

QFont FormFont() {
  static const QString designed = QStringLiteral("MS Sans Serif");
  QFont font = QFontDatabase::families().contains(designed)
                   ? QFont(designed)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(11);
  return font;
}

}  // namespace varnolux::ui
