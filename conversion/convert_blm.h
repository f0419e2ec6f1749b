#pragma once

#include <string>

#include "conversion/conversion_paths.h"
#include "conversion/conversion_run.h"
#include "conversion/diagnostics.h"

namespace varnolux {

/// Appends the frames of one BLM text movie to the open frame file: a line
/// "@duration" opens a frame, the eight lines after it are its rows, "0" a
/// dark pixel and any other character a bright one (7).
void ConvertBlmFile(ConversionRun& run, const std::string& path);
/// The same, telling the options' sink where it failed and, when asked,
/// where the rules changed what the movie says.
void ConvertBlmFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics);
/// The same by the paths chosen.
void ConvertBlmFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics,
                    const ConversionPaths& paths);

}  // namespace varnolux
