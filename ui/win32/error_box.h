#pragma once

#include <exception>
#include <functional>
#include <string>

#include "ui/win32/windows_api.h"

namespace varnolux::win32 {

/// One error box as the window asks for it.
struct ErrorBox {
  HWND owner;  // takes no input while the box is up
  std::wstring title;
  std::wstring text;
};

/// Shows one error box; the default is a modal message box with one OK
/// button and the stop icon.
using ErrorBoxPresenter = std::function<void(const ErrorBox&)>;

/// Puts another presenter in place (tests); an empty one brings back the default.
void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

/// The title of this program, from the file it was started from.
std::wstring ApplicationTitle();

/// Text from the system's 8-bit code page, for bytes that are no UTF-8.
std::wstring FromSystemCodePage(const std::string& bytes);

/// Shows the error that ended an event handler: the mouse capture is
/// released, and the message with its full stop goes into one error box
/// owned by `owner`. Never throws.
void ShowError(HWND owner, std::exception_ptr error) noexcept;

/// Runs an event handler; an error escaping it is shown here, at the
/// handler's edge, so that no exception unwinds through the system's code
/// that called the window procedure.
void RunHandler(HWND owner, const std::function<void()>& handler) noexcept;

}  // namespace varnolux::win32
