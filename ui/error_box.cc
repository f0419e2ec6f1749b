#include "ui/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "conversion/errors.h"

namespace varnolux::ui {
namespace {

void ShowMessageBox(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();  // application-modal; the window active before gets the focus back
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
