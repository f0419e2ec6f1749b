#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "conversion/conversion_paths.h"
#include "conversion/diagnostics.h"
#include "conversion/io_batch.h"
#include "platform/file_system.h"

namespace varnolux {

/// Receives one byte string from a run.
using TextSink = std::function<void(std::string_view)>;

/// Runs one batch: refuses a destination that is an existing movie of at
/// least one byte (by its name, or by the name its links lead to), creates or
/// empties the frame file, drops one trailing
/// separator from the folder text (and reports the shortened text), logs the
/// name of every file the folder lists and converts each .BLM and .BML movie
/// into the frame file, in listing order. A source folder that is not there
/// converts nothing and is no failure; one that is there but cannot be
/// listed is one. The first failure ends the run and leaves it unchanged;
/// bytes written before it stay in the frame file.
void ConvertFolder(std::string_view folderText, std::string_view destinationName, const TextSink& logSink,
                   const TextSink& folderTextSink);

/// What a run works on, and what it may tell beside its log, for a caller
/// that listens. Every run keeps what it needs for itself, so that runs with
/// options of their own can go on at the same time in one process.
struct ConvertOptions {
  /// The files that the run lists, reads and writes; null for the system's.
  /// A file system in memory converts into memory (MemoryFileSystem).
  FileSystem* fileSystem = nullptr;
  /// How many bytes one read of a movie asks for and one write of the frame
  /// file may carry; every size gives the same results as 1.
  std::size_t ioBatchSize = kDefaultIoBatchSize;
  /// Failures with their place, and warnings when asked for.
  DiagnosticOptions diagnostics;
  /// Called with the folder text when the source folder does not exist or
  /// is not a folder, so that nothing is converted.
  TextSink missingFolderSink;
  /// The conversion's paths: the fast ones and the widest kernel unless a
  /// test chooses others.
  ConversionPaths paths;
};

/// The same run, telling the options what they ask for.
void ConvertFolder(std::string_view folderText, std::string_view destinationName, const TextSink& logSink,
                   const TextSink& folderTextSink, const ConvertOptions& options);

/// The place line's words, before the system's reason, when the source folder
/// is there but cannot be listed (EInOutError with the listing's number).
inline constexpr std::string_view kCannotReadTheFolder = "cannot read the folder: ";

/// The place line's words when the destination is an existing movie, which
/// the run refuses to empty (EInOutError 5, before anything is created).
inline constexpr std::string_view kWouldEmptyAMovie = "the frame file would empty an existing movie";

/// From the last '.' of the name to its end, a-z as A-Z; empty without a dot.
std::string ExtensionKey(std::string_view name);

}  // namespace varnolux
