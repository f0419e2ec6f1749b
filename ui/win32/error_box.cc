#include "ui/win32/error_box.h"

#include <string_view>
#include <vector>

#include "conversion/errors.h"
#include "ui/form_rules.h"

namespace varnolux::win32 {
namespace {

void ShowMessageBox(const ErrorBox& box) {
  MessageBoxW(box.owner, box.text.c_str(), box.title.c_str(), MB_OK | MB_ICONSTOP);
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
