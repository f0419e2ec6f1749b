#pragma once

#include <string>
#include <string_view>

namespace varnolux {

/// A name as it may be shown where control bytes would act instead of print
/// (a terminal, a log box): each byte below 0x20 and 0x7F as `\xHH`, every other
/// byte as it is, so UTF-8 names stay readable and no name can move a cursor or
/// split a line.
std::string ShownName(std::string_view name);

/// Whether ShownName would change the name.
bool HasControlBytes(std::string_view name);

}  // namespace varnolux
