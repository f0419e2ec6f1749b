#pragma once

#include "ui/win32/windows_api.h"

namespace varnolux::win32 {

/// Serves one message of the thread: keys for the form go through the
/// dialog manager first (Tab, Shift+Tab, Enter, Escape), the rest is
/// translated and dispatched.
void ServeMessage(HWND form, MSG& message);

/// Serves messages until the program is told to end; the exit status.
int RunMessageLoop(HWND form);

}  // namespace varnolux::win32
