#include "ui/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>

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

std::string MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return ErrorMessage(known);
  } catch (...) {
    return "Unbekannter Fehler";
  }
}

}  // namespace

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

QString TitleFromExecutable(const QString& executablePath) {
  qsizetype start = executablePath.lastIndexOf(u'/') + 1;
#ifdef _WIN32
  start = std::max(start, executablePath.lastIndexOf(u'\\') + 1);
#endif
  QString name = executablePath.mid(start);
  if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) name.truncate(dot);
  return name.left(1) + name.mid(1).toLower();  // the first character keeps its case
}

QString ApplicationTitle() { return TitleFromExecutable(QCoreApplication::applicationFilePath()); }

void SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
  Presenter() = presenter ? std::move(presenter) : ErrorBoxPresenter(ShowMessageBox);
}

void ShowError(std::exception_ptr error) noexcept {
  try {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    Presenter()(ApplicationTitle(), QString::fromUtf8(WithFullStop(MessageOf(error))));
  } catch (...) {
    // Nothing is left to tell the user with; the window goes on serving input.
  }
}

}  // namespace varnolux::ui
