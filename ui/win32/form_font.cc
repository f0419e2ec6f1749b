/*
 * Builds the form's font at the screen's pixels per inch and measures text in it. Each measurement
 * opens its own screen device context through ScreenContext, which releases it on every exit, a
 * throw included.
 */
#include "ui/win32/form_font.h"

#include <stdexcept>
#include <string>

#include "ui/form_rules.h"

namespace varnolux::win32 {
namespace {

/// The screen's device context, for as long as it is needed.
class ScreenContext {
 public:
  ScreenContext() : dc_(GetDC(nullptr)) {
    if (!dc_) throw std::runtime_error("no device context for the screen");
  }
  ~ScreenContext() { ReleaseDC(nullptr, dc_); }
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

SIZE TextExtent(HFONT font, std::wstring_view text) {
  ScreenContext screen;
  const HGDIOBJ previous = SelectObject(screen.get(), font);
  SIZE size{0, 0};
  GetTextExtentPoint32W(screen.get(), text.data(), static_cast<int>(text.size()), &size);
  // The previous object goes back before the context is released, so the font is not left selected
  // in it.
  SelectObject(screen.get(), previous);
  return size;
}

FormFont MakeFormFont() {
  FormFont form;
  {
    ScreenContext screen;
    form.pixelsPerInch = GetDeviceCaps(screen.get(), LOGPIXELSY);
  }
  // Each char of the name becomes one wchar_t unchanged, with no code page conversion.
  const std::wstring name(ui::kForm.fontName.begin(), ui::kForm.fontName.end());
  form.font.reset(CreateFontW(ui::ScaledFontHeight(form.pixelsPerInch), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                              FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name.c_str()));
  if (!form.font) throw std::runtime_error("the form's font cannot be made");
  // The height of "0" in this font is the unit that the layout's table is scaled by.
  form.textHeight = static_cast<int>(TextExtent(form.font.get(), L"0").cy);
  return form;
}

}  // namespace varnolux::win32
