#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "ui/win32/windows_api.h"

namespace varnolux::win32 {

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

/// The form's font on this screen: "MS Sans Serif" (or what the system puts
/// in its place), its height scaled from 96 pixels per inch to the screen's.
struct FormFont {
  UniqueFont font;
  int pixelsPerInch = 96;
  int textHeight = 0;  // the height of "0", which scales the layout
};
FormFont MakeFormFont();

/// The size of a text in the font on the screen.
SIZE TextExtent(HFONT font, std::wstring_view text);

}  // namespace varnolux::win32
