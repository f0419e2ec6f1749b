#pragma once

#include <string>

#include "conversion/conversion_paths.h"
#include "conversion/conversion_run.h"
#include "conversion/diagnostics.h"

namespace varnolux {

/// Appends the frames of one BML markup movie to the open frame file. A line
/// scanner: only lines that begin with <BLM (the depth), <FRAME (a frame and
/// its duration) or <ROW> (one row of 18 pixel characters) are read.
void ConvertBmlFile(ConversionRun& run, const std::string& path);
/// The same, telling the options' sink where it failed and, when asked,
/// where the rules changed what the movie says.
void ConvertBmlFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics);
/// The same by the paths chosen.
void ConvertBmlFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics,
                    const ConversionPaths& paths);

}  // namespace varnolux
