#pragma once

#include <string_view>

namespace varnolux {

/// The exit status of a command-line program used wrongly.
inline constexpr int kWrongUsageStatus = 2;

/// Tells on standard error, as both command-line programs do, what is wrong
/// and where the help is: "PROGRAM: MESSAGE", then "Try 'PROGRAM --help' for
/// more information." (with the command before --help when one is given).
/// Gives kWrongUsageStatus.
int WrongUsage(std::string_view program, std::string_view message, std::string_view command = "");

}  // namespace varnolux
