#pragma once

#include <array>

#include "platform/file_system.h"
#include "ui/form_rules.h"
#include "ui/win32/form_font.h"
#include "ui/win32/windows_api.h"

/// The program's one window in plain Win32: the source folder, the
/// destination file, the Convert! button and the log box, placed by the
/// form's table and scaled to the screen's font.
class TForm1 {
 public:
  /// Makes the window, not yet shown. The main window ends the message loop
  /// when it is closed.
  explicit TForm1(HINSTANCE instance, bool mainWindow = true);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return window_; }
  int TextHeight() const { return font_.textHeight; }

  // The controls of the form description; the window owns them.
  HWND Button1 = nullptr;
  HWND Edit1 = nullptr;
  HWND Memo1 = nullptr;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND Edit2 = nullptr;

  /// Runs one conversion with the texts of the two fields, synchronously:
  /// the window serves no input until it has ended. Its failure escapes.
  void Button1Click();

  /// The files that its runs list, read and write: the system's when null,
  /// the default; a test puts others in place.
  varnolux::FileSystem* fileSystem = nullptr;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK LogBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Serve(UINT message, WPARAM wParam, LPARAM lParam);
  HWND CreateControl(const varnolux::ui::ControlEntry& entry, HINSTANCE instance, int id);
  void PlaceControls();
  void UpdateScrollBars();
  void Scroll(int bar, WORD request);
  void MoveFocus(bool backwards);

  varnolux::win32::FormFont font_;
  bool mainWindow_;
  HWND window_ = nullptr;
  HWND focus_ = nullptr;  // the control that gets the focus back when the window is activated
  std::array<HWND, varnolux::ui::kControls.size()> controls_{};
  HWND logBoxName_ = nullptr;  // the hidden label that names the log box for screen readers
  std::array<varnolux::ui::FormRect, varnolux::ui::kControls.size()> rects_{};  // scaled, unscrolled
  POINT scroll_{0, 0};
  WNDPROC logBoxDefault_ = nullptr;
};

/// The main window, while the program runs.
extern TForm1* Form1;
