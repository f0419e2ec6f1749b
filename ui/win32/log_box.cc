#include "ui/win32/log_box.h"

#include <string>

namespace varnolux::win32 {

void AppendPendingLines(HWND logBox, ui::PendingLog& pending) {
  if (pending.Empty()) return;
  const int length = GetWindowTextLengthA(logBox);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(logBox, text.data(), length + 1)));
  const std::string insertion = pending.Take(ui::AtLineStart(text));
  const LRESULT end = SendMessageW(logBox, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(logBox, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageA(logBox, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(insertion.c_str()));
  SendMessageW(logBox, EM_SCROLLCARET, 0, 0);
}

}  // namespace varnolux::win32
