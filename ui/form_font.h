#pragma once

#include <QFont>

namespace varnolux::ui {

/// The font the layout was made for, "MS Sans Serif" (or the system's
/// sans-serif where the system lacks it), its height scaled from the design's
/// 96 pixels per inch to the screen's `pixelsPerInch`.
QFont FormFont(int pixelsPerInch);

/// The height of "0" in the font, which scales the layout.
int TextHeight(const QFont& font);

}  // namespace varnolux::ui
