#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

#include "ui/form_rules.h"

namespace varnolux::ui {

/// The application title (see form_rules.h) from a path as Qt writes it,
/// with '/' between folders on every platform.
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
