#include "ui/error_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QWidget>
#include <memory>

#include "conversion/errors.h"
#include "ui/form_rules.h"

namespace varnolux::ui {
namespace {

void ShowMessageBox(const QString& title, const QString& text) {
  const QString shown =
      QString::fromStdU16String(WithWordBreaks(text.toStdU16String(), kErrorBoxLongestWordLine));
  QMessageBox box(QMessageBox::Critical, title, shown, QMessageBox::Ok, QApplication::activeWindow());
  // At least as wide as its title, so that the window manager cuts none of it.
  const QFontMetrics metrics(box.font());
  const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(
        std::make_unique<QSpacerItem>(ErrorBoxMinimumWidth(metrics.horizontalAdvance(title), titleBar), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed)
            .release(),  // the layout owns it
        grid->rowCount(), 0, 1, grid->columnCount());
  box.exec();  // application-modal, centred on the window; the window active before gets the focus back
}

ErrorBoxPresenter& Presenter() {
  static ErrorBoxPresenter presenter = ShowMessageBox;
  return presenter;
}

}  // namespace

QString TitleFromExecutable(const QString& executablePath) {
  const auto lowerCase = [](std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text)).toLower().toStdU16String();
  };
  return QString::fromStdU16String(TitleFromExecutable(executablePath.toStdU16String(), u"/", lowerCase));
}

QString ApplicationTitle() { return TitleFromExecutable(QCoreApplication::applicationFilePath()); }

void SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
  Presenter() = presenter ? std::move(presenter) : ErrorBoxPresenter(ShowMessageBox);
}

void ShowError(std::exception_ptr error) noexcept {
  try {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    Presenter()(ApplicationTitle(), QString::fromUtf8(WithFullStop(ErrorMessage(error))));
  } catch (...) {
    // Nothing is left to tell the user with; the window goes on serving input.
  }
}

}  // namespace varnolux::ui
