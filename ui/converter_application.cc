/*
 * Catches any exception escaping Qt event dispatch or a signal handler and shows it through
 * ShowError, so control returns to the event loop.
 */
#include "ui/converter_application.h"

#include "ui/error_box.h"

namespace varnolux::ui {

ConverterApplication::ConverterApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ConverterApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowError(std::current_exception());
    // The failed event is reported to Qt as not handled.
    return false;
  }
}

void RunHandler(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ShowError(std::current_exception());
  }
}

}  // namespace varnolux::ui
