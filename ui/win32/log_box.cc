/*
 * Appends pending log lines to the end of an edit control. It reads the shown text to learn
 * whether it ends at a line start, takes the bytes, and inserts them as wide text.
 */
#include "ui/win32/log_box.h"

#include <string>

#include "platform/win32_text.h"
#include "ui/win32/error_box.h"

namespace varnolux::win32 {

void AppendPendingLines(HWND logBox, ui::PendingLog& pending) {
  if (pending.Empty()) return;
  const int length = GetWindowTextLengthW(logBox);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(logBox, text.data(), length + 1)));
  // The names are UTF-8; one that is not shows in the system's code page.
  const std::string insertion = pending.Take(ui::AtLineStart(ShownUtf8(text)));
  std::wstring wide;
  if (!WideFromUtf8(insertion, &wide)) wide = FromSystemCodePage(insertion);
  const LRESULT end = SendMessageW(logBox, WM_GETTEXTLENGTH, 0, 0);
  // An empty selection at the end makes EM_REPLACESEL insert there, not over the user's selection.
  SendMessageW(logBox, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(logBox, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
  SendMessageW(logBox, EM_SCROLLCARET, 0, 0);
}

}  // namespace varnolux::win32
