#pragma once

#include <string_view>

#include "ui/form_rules.h"
#include "ui/win32/windows_api.h"

namespace varnolux::win32 {

/// The line break of an edit control's text.
inline constexpr std::string_view kLogLineBreak = "\r\n";

/// Appends every gathered line (bytes in the system's code page) to the end
/// of the log box in one step, each on a line of its own, then puts the
/// caret after them and scrolls it into view. Text the box cannot take is
/// lost without a failure.
void AppendPendingLines(HWND logBox, ui::PendingLog& pending);

}  // namespace varnolux::win32
