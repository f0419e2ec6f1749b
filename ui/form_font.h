#pragma once

#include <QFont>

namespace varnolux::ui {

/// The font the layout was made for, "MS Sans Serif" 11 pixels high, or the
/// system's sans-serif at that height where the system lacks it.
QFont FormFont();

}  // namespace varnolux::ui
