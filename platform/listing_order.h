#pragma once

#include <string>

namespace varnolux {

/// The order in which a folder's names are converted, the same on every
/// machine: a before b when a's bytes, with a-z as A-Z and compared unsigned,
/// come first; names equal so are ordered by their own bytes. Windows lists
/// NTFS folders in this order by itself; every other listing sorts by it.
bool ListsBefore(const std::string& a, const std::string& b);

}  // namespace varnolux
