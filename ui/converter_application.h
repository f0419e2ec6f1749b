#pragma once

#include <QApplication>
#include <functional>

namespace varnolux::ui {

/// The application object: besides running the message loop it shows every
/// error that escapes an event handler in an error box, and the program goes
/// on in the idle state.
class ConverterApplication : public QApplication {
 public:
  ConverterApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

/// Runs an event handler that is connected to a signal. An error escaping
/// it is shown here, at the handler's edge, so that it never unwinds through
/// the toolkit's own code between the signal and the event loop.
void RunHandler(const std::function<void()>& handler) noexcept;

}  // namespace varnolux::ui
