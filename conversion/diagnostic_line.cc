/*
 * Formats one Diagnostic as a compiler-style line: path, optional line number, severity and text.
 */
#include "conversion/diagnostic_line.h"

namespace varnolux {

std::string DiagnosticLine(const Diagnostic& diagnostic) {
  std::string line(diagnostic.path.empty() ? std::string_view("-") : diagnostic.path);
  if (diagnostic.line > 0) {
    line += ':';
    line += std::to_string(diagnostic.line);
  }
  line += diagnostic.kind == DiagnosticKind::kError ? ": error: " : ": warning: ";
  line += diagnostic.text;
  return line;
}

}  // namespace varnolux
