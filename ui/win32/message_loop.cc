#include "ui/win32/message_loop.h"

namespace varnolux::win32 {

void ServeMessage(HWND form, MSG& message) {
  if (form && IsWindow(form) && IsDialogMessageW(form, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int RunMessageLoop(HWND form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) ServeMessage(form, message);
  return 0;  // a close ends the program well, whatever the quit message carries
}

}  // namespace varnolux::win32
