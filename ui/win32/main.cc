// varnolux-converter.exe: the one-window program, in plain Win32.
#include "ui/win32/error_box.h"
#include "ui/win32/message_loop.h"
#include "ui/win32/unit1.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  int status = 1;  // a window that cannot be made ends the program with a failure, after its box
  varnolux::win32::RunHandler(nullptr, [&] {
    TForm1 form(instance);
    Form1 = &form;
    ShowWindow(form.Handle(),
               showCommand);  // as the desktop starts the program: normal, maximised or minimised
    UpdateWindow(form.Handle());
    status = varnolux::win32::RunMessageLoop(form.Handle());
    Form1 = nullptr;
  });
  return status;
}
