#pragma once

#include <string>

#include "conversion/diagnostics.h"

namespace varnolux {

/// A diagnostic as compilers write them, so that editors and CI can jump to
/// it: "PATH:LINE: warning: TEXT", "PATH: error: TEXT" for the file as a
/// whole. The empty path, standard output, is written as "-".
std::string DiagnosticLine(const Diagnostic& diagnostic);

}  // namespace varnolux
