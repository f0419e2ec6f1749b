#include "ui/win32/error_box.h"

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

// The box made as wide as its title at least (its button kept in the
// middle) and centred on its window, on the screen's work area.
void FitBox(HWND box) {
  RECT outer{};
  GetWindowRect(box, &outer);
  ui::FormRect placed{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
  const int wider =
      ui::ErrorBoxMinimumWidth(CaptionTextWidth(box), GetSystemMetrics(SM_CYCAPTION)) - placed.width;
  if (wider > 0) {
    placed.width += wider;
    if (HWND ok = GetDlgItem(box, IDOK)) {
      RECT button{};
      GetWindowRect(ok, &button);
      MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
      SetWindowPos(ok, nullptr, button.left + wider / 2, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
  }
  RECT owner{};
  if (boxOwner && GetWindowRect(boxOwner, &owner)) {
    placed.left = (owner.left + owner.right - placed.width) / 2;
    placed.top = (owner.top + owner.bottom - placed.height) / 2;
  }
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  if (GetMonitorInfoW(MonitorFromWindow(boxOwner ? boxOwner : box, MONITOR_DEFAULTTONEAREST), &screen)) {
    const RECT& work = screen.rcWork;
    placed = ui::OnScreen(placed, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  }
  SetWindowPos(box, nullptr, placed.left, placed.top, placed.width, placed.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WatchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t className[8] = L"";
    GetClassNameW(window, className, 8);
    if (std::wstring_view(className) == L"#32770" && GetWindow(window, GW_OWNER) == boxOwner) FitBox(window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Unhooker {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

void ShowMessageBox(const ErrorBox& box) {
  boxOwner = box.owner;
  const std::unique_ptr<std::remove_pointer_t<HHOOK>, Unhooker> watch(
      SetWindowsHookExW(WH_CBT, WatchForTheBox, nullptr, GetCurrentThreadId()));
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
