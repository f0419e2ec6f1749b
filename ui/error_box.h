#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace varnolux::ui {

/// The message as the error box shows it: a "." is appended when the message
/// is not empty and its last byte, unsigned, is above the code of ".".
std::string WithFullStop(std::string message);

/// The application title made from the path of the executable: its name
/// without folders, cut off before the first ".", every character after the
/// first in lower case ("varnolux-converter" stays "varnolux-converter",
/// "CONVERTER.EXE" gives "Converter").
QString TitleFromExecutable(const QString& executablePath);

/// The title of this program, from the file it was started from.
QString ApplicationTitle();

/// Shows one error box; the default is a modal message box.
using ErrorBoxPresenter = std::function<void(const QString& title, const QString& text)>;

/// Puts another presenter in place (tests); an empty one brings back the default.
void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

/// Shows the error that ended an event handler: the mouse capture is
/// released, and the message with its full stop goes into one error box.
/// Never throws.
void ShowError(std::exception_ptr error) noexcept;

}  // namespace varnolux::ui
