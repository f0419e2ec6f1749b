#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/conversion_paths.h"
#include "conversion/conversion_run.h"
#include "conversion/diagnostics.h"
#include "conversion/frame_rows.h"
#include "conversion/pixel_rules.h"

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

/// Decodes the pixels of one row line (characters 1 to 18) into that row of
/// the frame's rows; a shorter line leaves its last columns dark.
void StoreBlmRow(std::string_view text, int row, FrameRows& rows);

}  // namespace varnolux
