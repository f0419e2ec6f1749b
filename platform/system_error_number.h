#pragma once

namespace varnolux {

/// The number users see for an errno that the table of PosixErrorNumber
/// does not name: the one Linux gives that error, which is errno itself on
/// Linux. (One implementation per system: WebAssembly numbers its errors
/// in an order of its own.)
int SystemErrorNumber(int posixError);

}  // namespace varnolux
