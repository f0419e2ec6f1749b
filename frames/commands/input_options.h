#pragma once

#include <string_view>

#include "frames/commands/command_line.h"
#include "frames/frame_input.h"

namespace varnolux::frames {

/// The options every command takes for its input, added to its own.
OptionSet WithInputOptions(OptionSet options);
/// The input options given. Throws UsageError.
InputOptions InputOptionsOf(const Arguments& arguments);
/// The lines that every command's --help ends with.
extern const std::string_view kInputHelp;

}  // namespace varnolux::frames
