#include "ui/win32/unit1.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/win32_text.h"
#include "ui/convert_action.h"
#include "ui/win32/error_box.h"
#include "ui/win32/log_box.h"
#include "ui/win32/resources.h"

TForm1* Form1 = nullptr;

namespace {

using varnolux::ui::ControlEntry;
using varnolux::ui::ControlKind;
using varnolux::ui::kControls;

constexpr wchar_t kClassName[] = L"TForm1";
constexpr int kFirstControlId =
    100;  // clear of IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape
constexpr int kLogBoxNameId = kFirstControlId + static_cast<int>(kControls.size());
constexpr int kLineStep = 8;  // pixels per click on a scroll bar's arrow

// The window's texts are UTF-8 inside, as every name of the programs is.
std::wstring Wide(std::string_view text) {
  std::wstring wide;
  return varnolux::win32::WideFromUtf8(text, &wide) ? wide
                                                    : varnolux::win32::FromSystemCodePage(std::string(text));
}

std::string WindowText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return varnolux::win32::ShownUtf8(text);
}

// The controls a run reads and writes, as this window has them; the edit
// controls hold wide text, the run UTF-8 bytes.
class FormControls final : public varnolux::ui::ConvertForm {
 public:
  explicit FormControls(TForm1& form) : form_(form) {}

  std::string FolderText() override { return WindowText(form_.Edit1); }
  std::string DestinationName() override { return WindowText(form_.Edit2); }
  void ShowFolderText(std::string_view text) override { SetWindowTextW(form_.Edit1, Wide(text).c_str()); }
  std::string_view LogLineBreak() const override { return varnolux::win32::kLogLineBreak; }
  std::string LogLine(std::string_view name) override { return std::string(name); }
  void AppendLogLines(varnolux::ui::PendingLog& pending) override {
    varnolux::win32::AppendPendingLines(form_.Memo1, pending);
  }

 private:
  TForm1& form_;
};

// The icon at the size the system asks for at its scale, taken from the
// image of the resource that fits it best; shared, so nothing is to destroy.
HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(VARNOLUX_ICON), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                       LR_SHARED));
}

void RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW formClass{};
  if (GetClassInfoExW(instance, kClassName, &formClass)) return;
  formClass.cbSize = sizeof formClass;
  formClass.lpfnWndProc = procedure;
  formClass.hInstance = instance;
  formClass.hIcon = ProgramIcon(instance, SM_CXICON, SM_CYICON);        // Alt+Tab, the task bar
  formClass.hIconSm = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);  // the title bar
  formClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  formClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  formClass.lpszClassName = kClassName;
  if (!RegisterClassExW(&formClass)) throw std::runtime_error("the window class cannot be registered");
}

}  // namespace

TForm1::TForm1(HINSTANCE instance, bool mainWindow)
    : font_(varnolux::win32::MakeFormFont()), mainWindow_(mainWindow) {
  RegisterFormClass(instance, &TForm1::WindowProcedure);
  // As designed, moved onto the work area of the screen it would open on
  // where it would not fit there (a large scale).
  varnolux::ui::FormRect outer = varnolux::ui::ScaledToText(varnolux::ui::kForm.outer, font_.textHeight);
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  if (GetMonitorInfoW(MonitorFromPoint({outer.left, outer.top}, MONITOR_DEFAULTTONEAREST), &screen)) {
    const RECT& work = screen.rcWork;
    outer =
        varnolux::ui::OnScreen(outer, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  }
  window_ = CreateWindowExW(0, kClassName, Wide(varnolux::ui::kForm.caption).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top, outer.width,
                            outer.height, nullptr, nullptr, instance, nullptr);
  if (!window_) throw std::runtime_error("the window cannot be made");
  SetWindowLongPtrW(window_, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(this));  // served by the form from now on
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.font.get()), FALSE);

  // Stacked with each label just before its field, where a screen reader
  // looks for the field's name; the dialog manager's Tab follows the same
  // order, which labels do not take part in. The log box is named by a
  // label that is never shown.
  for (const ControlEntry& entry : varnolux::ui::StackingOrder()) {
    const std::size_t i = static_cast<std::size_t>(&varnolux::ui::Control(entry.name) - kControls.data());
    if (entry.kind == ControlKind::kMemo) {
      logBoxName_ = CreateWindowExW(
          0, L"STATIC", Wide(varnolux::ui::kLogBoxName).c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
          window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLogBoxNameId)), instance, nullptr);
      if (!logBoxName_) throw std::runtime_error("a control cannot be made");
    }
    controls_[i] = CreateControl(kControls[i], instance, kFirstControlId + static_cast<int>(i));
  }
  Label1 = controls_[0];
  Label2 = controls_[1];
  Button1 = controls_[2];
  Edit1 = controls_[3];
  Memo1 = controls_[4];
  Edit2 = controls_[5];
  SetWindowLongPtrW(Memo1, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  logBoxDefault_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Memo1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm1::LogBoxProcedure)));
  focus_ = Button1;
  UpdateScrollBars();
}

TForm1::~TForm1() {
  if (window_) DestroyWindow(window_);
}

HWND TForm1::CreateControl(const ControlEntry& entry, HINSTANCE instance, int id) {
  const wchar_t* className = L"EDIT";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD extendedStyle = 0;
  switch (entry.kind) {
    case ControlKind::kLabel:
      className = L"STATIC";
      style |= SS_LEFT | SS_NOPREFIX;
      break;
    case ControlKind::kButton:
      className = L"BUTTON";
      style |= WS_TABSTOP | BS_PUSHBUTTON;
      break;
    case ControlKind::kEdit:
      style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
      extendedStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::kMemo:
      // No wrap (the horizontal scroll bar reaches long lines); an edit control shows both bars always.
      style |= WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
               WS_HSCROLL | WS_VSCROLL;
      extendedStyle = WS_EX_CLIENTEDGE;
      break;
  }
  const std::wstring text = Wide(varnolux::ui::DefaultText(entry, varnolux::SystemFileSystem().Separator()));
  varnolux::ui::FormRect rect = varnolux::ui::ScaledToText(entry.rect, font_.textHeight);
  if (entry.kind == ControlKind::kLabel) {  // sized to the caption in the font at hand
    const SIZE size = varnolux::win32::TextExtent(font_.font.get(), text);
    rect.width = static_cast<int>(size.cx);
    rect.height = static_cast<int>(size.cy);
  }
  HWND control = CreateWindowExW(extendedStyle, className, text.c_str(), style, rect.left, rect.top,
                                 rect.width, rect.height, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!control) throw std::runtime_error("a control cannot be made");
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.font.get()), FALSE);
  if (entry.kind == ControlKind::kEdit || entry.kind == ControlKind::kMemo)
    SendMessageW(control, EM_LIMITTEXT, 0, 0);  // no limit of our own: the most the control takes
  rects_[static_cast<std::size_t>(id - kFirstControlId)] = rect;
  return control;
}

void TForm1::Button1Click() {
  FormControls controls(*this);
  varnolux::ui::RunConversion(controls, fileSystem);
}

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  try {
    return form->Serve(message, wParam, lParam);
  } catch (...) {
    // No exception may unwind into the system that called us.
    varnolux::win32::ShowError(window, std::current_exception());
    return 0;
  }
}

LRESULT CALLBACK TForm1::LogBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(box, GWLP_USERDATA));
  LRESULT result = CallWindowProcW(form->logBoxDefault_, box, message, wParam, lParam);
  if (message == WM_GETDLGCODE && lParam) {
    // A multi-line edit asks the dialog manager for every key. It keeps
    // Enter (a line break); Tab moves on and Escape does nothing, as in the
    // fields, so the dialog manager takes them.
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key->message == WM_KEYDOWN && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
      result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
  }
  return result;
}

LRESULT TForm1::Serve(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const bool clicked = HIWORD(wParam) == BN_CLICKED;
      // Enter goes to the dialog manager's default command, IDOK: it presses
      // the button only while the button has the focus.
      const bool pressed = clicked && (id == GetDlgCtrlID(Button1) || (id == IDOK && GetFocus() == Button1));
      if (pressed) varnolux::win32::RunHandler(window_, [this] { Button1Click(); });
      return 0;  // IDCANCEL, Escape, does nothing
    }
    case WM_NEXTDLGCTL:
      if (LOWORD(lParam)) {
        SetFocus(reinterpret_cast<HWND>(wParam));
      } else {
        MoveFocus(wParam != 0);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(window_, focus)) focus_ = focus;
      } else if (!HIWORD(wParam)) {
        SetFocus(focus_);
      }
      return 0;
    case WM_SETFOCUS:
      SetFocus(focus_);
      return 0;
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_DESTROY:
      if (mainWindow_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND window = window_;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void TForm1::MoveFocus(bool backwards) {
  HWND next = GetNextDlgTabItem(window_, GetFocus(), backwards);
  if (!next) return;
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
  SetFocus(next);
}

void TForm1::UpdateScrollBars() {
  // The area the controls cover; a client area smaller than it scrolls.
  const varnolux::ui::FormRect extent = varnolux::ui::ControlsExtent(font_.textHeight);
  // The client area as it would be without the form's scroll bars.
  RECT client;
  GetClientRect(window_, &client);
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  int width = static_cast<int>(client.right) + (style & WS_VSCROLL ? barWidth : 0);
  int height = static_cast<int>(client.bottom) + (style & WS_HSCROLL ? barHeight : 0);
  // A bar that is needed takes room from the other direction.
  bool horizontal = width < extent.width;
  bool vertical = height < extent.height;
  if (horizontal && !vertical) vertical = height - barHeight < extent.height;
  if (vertical && !horizontal) horizontal = width - barWidth < extent.width;
  if (horizontal) height -= barHeight;
  if (vertical) width -= barWidth;

  const auto set = [this](int bar, bool shown, int size, int page, LONG& position) {
    if (!shown) position = 0;
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    shown ? size - 1 : 0,
                    static_cast<UINT>(shown ? page : 0),
                    static_cast<int>(position),
                    0};
    SetScrollInfo(window_, bar, &info, TRUE);
    ShowScrollBar(window_, bar, shown);
    info.fMask = SIF_POS;
    GetScrollInfo(window_, bar, &info);
    position = shown ? info.nPos : 0;
  };
  set(SB_HORZ, horizontal, extent.width, width, scroll_.x);
  set(SB_VERT, vertical, extent.height, height, scroll_.y);
  PlaceControls();
}

void TForm1::Scroll(int bar, WORD request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window_, bar, &info);
  int position = info.nPos;
  const int page = static_cast<int>(info.nPage);
  switch (request) {
    case SB_LINEUP:
      position -= kLineStep;
      break;
    case SB_LINEDOWN:
      position += kLineStep;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  position = std::clamp(position, info.nMin, std::max(info.nMin, info.nMax - page + 1));
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(window_, bar, &info, TRUE);
  (bar == SB_HORZ ? scroll_.x : scroll_.y) = position;
  PlaceControls();
}

void TForm1::PlaceControls() {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (!controls_[i]) continue;
    const varnolux::ui::FormRect& rect = rects_[i];
    SetWindowPos(controls_[i], nullptr, rect.left - scroll_.x, rect.top - scroll_.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window_, nullptr, TRUE);
}
