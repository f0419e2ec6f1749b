#include "ui/win32/error_box.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "conversion/errors.h"
#include "ui/form_rules.h"

namespace varnolux::win32 {
namespace {

// The window the box about to come up belongs to, while ShowMessageBox waits for it.
thread_local HWND boxOwner = nullptr;

int CaptionTextWidth(HWND box) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
  const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(box, title.data(), static_cast<int>(title.size()))));
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(screen, font);
  SIZE size{};
  GetTextExtentPoint32W(screen, title.c_str(), static_cast<int>(title.size()), &size);
  SelectObject(screen, before);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return static_cast<int>(size.cx);
}

// The number of a message box's text control.
constexpr int kBoxText = 0xFFFF;

RECT RectInBox(HWND control, HWND box) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void MoveInBox(HWND control, int dx, int dy) {
  if (!control) return;
  const RECT rect = RectInBox(control, GetParent(control));
  SetWindowPos(control, nullptr, rect.left + dx, rect.top + dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The text laid out as an edit control lays it, in lines no wider than
// `widest`: a word that reaches the end of a line is broken there.
SIZE WrappedTextSize(HWND text, const std::wstring& shown, int widest) {
  const HDC dc = GetDC(text);
  const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
  UINT format = DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS;
  if (GetWindowLongPtrW(text, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
  RECT needed{0, 0, widest, 0};
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &needed, format);
  SelectObject(dc, before);
  ReleaseDC(text, dc);
  return {std::min<LONG>(needed.right, widest), needed.bottom};
}

int AverageCharacterWidth(HWND text) {
  const HDC dc = GetDC(text);
  const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, before);
  ReleaseDC(text, dc);
  return static_cast<int>(metrics.tmAveCharWidth);
}

// A word longer than a line (a value text of hundreds of characters) makes
// the system's box as wide as the word, past the screen, where it is cut
// off. Its text then gets lines of the longest word line at most, the word
// broken at their ends, and the box narrows and grows to hold them: the
// icon and the text share the height they need, the button goes below.
void WrapLongWords(HWND box, int screenWidth) {
  const HWND text = GetDlgItem(box, kBoxText);
  if (!text) return;
  const RECT textRect = RectInBox(text, box);
  RECT outer{};
  GetWindowRect(box, &outer);
  const int width = textRect.right - textRect.left, height = textRect.bottom - textRect.top;
  const int aroundText = (outer.right - outer.left) - width;
  const int widest = std::min(static_cast<int>(ui::kErrorBoxLongestWordLine) * AverageCharacterWidth(text),
                              screenWidth - aroundText);
  if (width <= widest || widest <= 0) return;
  std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
  shown.resize(static_cast<std::size_t>(GetWindowTextW(text, shown.data(), static_cast<int>(shown.size()))));
  const SIZE wrapped = WrappedTextSize(text, shown, widest);

  HWND icon = FindWindowExW(box, nullptr, L"Static", nullptr);
  while (icon && !(GetWindowLongPtrW(icon, GWL_STYLE) & SS_ICON))
    icon = FindWindowExW(box, icon, L"Static", nullptr);
  const RECT iconRect =
      icon ? RectInBox(icon, box) : RECT{textRect.left, textRect.top, textRect.left, textRect.top};
  const int iconHeight = iconRect.bottom - iconRect.top;
  const int top = std::min(textRect.top, iconRect.top);
  const int grown = std::max<int>(wrapped.cy, iconHeight) - std::max(height, iconHeight);
  const int narrowed = width - static_cast<int>(wrapped.cx);

  SetWindowLongPtrW(text, GWL_STYLE, GetWindowLongPtrW(text, GWL_STYLE) | SS_EDITCONTROL);
  const int band = std::max<int>(wrapped.cy, iconHeight);
  SetWindowPos(text, nullptr, textRect.left, top + (band - wrapped.cy) / 2, wrapped.cx, wrapped.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (icon)
    SetWindowPos(icon, nullptr, iconRect.left, top + (band - iconHeight) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The button keeps its place to the middle of the box, below the text.
  MoveInBox(GetDlgItem(box, IDOK), -narrowed / 2, grown);
  SetWindowPos(box, nullptr, 0, 0, outer.right - outer.left - narrowed, outer.bottom - outer.top + grown,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box with its long words broken, made as wide as its title at least
// (its button kept in the middle) and centred on its window, on the
// screen's work area.
void FitBox(HWND box) {
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  const bool screenKnown =
      GetMonitorInfoW(MonitorFromWindow(boxOwner ? boxOwner : box, MONITOR_DEFAULTTONEAREST), &screen) != 0;
  const RECT& work = screen.rcWork;
  if (screenKnown) WrapLongWords(box, work.right - work.left);
  RECT outer{};
  GetWindowRect(box, &outer);
  ui::FormRect placed{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
  const int wider =
      ui::ErrorBoxMinimumWidth(CaptionTextWidth(box), GetSystemMetrics(SM_CYCAPTION)) - placed.width;
  if (wider > 0) {
    placed.width += wider;
    MoveInBox(GetDlgItem(box, IDOK), wider / 2, 0);
  }
  RECT owner{};
  if (boxOwner && GetWindowRect(boxOwner, &owner)) {
    placed.left = (owner.left + owner.right - placed.width) / 2;
    placed.top = (owner.top + owner.bottom - placed.height) / 2;
  }
  if (screenKnown)
    placed = ui::OnScreen(placed, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  SetWindowPos(box, nullptr, placed.left, placed.top, placed.width, placed.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Once the box has laid itself out (its WM_INITDIALOG handled, before it is
// shown), it is fitted. Earlier, at its activation, the system may still be
// placing its button: the focus it gives the button activates the box.
LRESULT CALLBACK WatchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = code == HC_ACTION ? reinterpret_cast<const CWPRETSTRUCT*>(lParam) : nullptr;
  if (sent && sent->message == WM_INITDIALOG) {
    wchar_t className[8] = L"";
    GetClassNameW(sent->hwnd, className, 8);
    if (std::wstring_view(className) == L"#32770" && GetWindow(sent->hwnd, GW_OWNER) == boxOwner)
      FitBox(sent->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Unhooker {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

void ShowMessageBox(const ErrorBox& box) {
  boxOwner = box.owner;
  const std::unique_ptr<std::remove_pointer_t<HHOOK>, Unhooker> watch(
      SetWindowsHookExW(WH_CALLWNDPROCRET, WatchForTheBox, nullptr, GetCurrentThreadId()));
  MessageBoxW(box.owner, box.text.c_str(), box.title.c_str(), MB_OK | MB_ICONSTOP);
  boxOwner = nullptr;
}

ErrorBoxPresenter& Presenter() {
  static ErrorBoxPresenter presenter = ShowMessageBox;
  return presenter;
}

std::wstring Decode(UINT codePage, DWORD flags, const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, flags, bytes.data(), size, text.data(), length);
  return text;
}

// The messages are UTF-8; one that quotes a movie's bytes that are not is
// read in the system's code page, as the movie was written.
std::wstring FromMessage(const std::string& bytes) {
  std::wstring text = Decode(CP_UTF8, MB_ERR_INVALID_CHARS, bytes);
  return text.empty() && !bytes.empty() ? FromSystemCodePage(bytes) : text;
}

std::u16string LowerCase(std::u16string_view text) {
  std::wstring lower(text.begin(), text.end());
  if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  return std::u16string(lower.begin(), lower.end());
}

}  // namespace

void SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
  Presenter() = presenter ? std::move(presenter) : ErrorBoxPresenter(ShowMessageBox);
}

std::wstring ApplicationTitle() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Windows takes both '\' and '/' between folders.
  const std::u16string title =
      ui::TitleFromExecutable(std::u16string(path.begin(), path.end()), u"\\/", LowerCase);
  return std::wstring(title.begin(), title.end());
}

std::wstring FromSystemCodePage(const std::string& bytes) { return Decode(CP_ACP, 0, bytes); }

void ShowError(HWND owner, std::exception_ptr error) noexcept {
  try {
    ReleaseCapture();
    Presenter()({owner, ApplicationTitle(), FromMessage(ui::WithFullStop(ErrorMessage(error)))});
  } catch (...) {
    // Nothing is left to tell the user with; the window goes on serving input.
  }
}

void RunHandler(HWND owner, const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ShowError(owner, std::current_exception());
  }
}

}  // namespace varnolux::win32
