/*
 * Runs one batch that converts the movies of one folder into one frame file. RunBatch first
 * refuses a destination that names a non-empty movie. It then opens the frame file through a
 * ConversionRun, lists the folder, and hands each listed name to the converter whose extension key
 * matches; a name with no match is only logged. The frame file is closed when the batch succeeds;
 * on any exception it is abandoned and the exception passes on. The ConvertFolder that takes
 * options also tells the diagnostic sink of frame-file failures before rethrowing.
 */
#include "conversion/convert_folder.h"

#include <algorithm>
#include <array>

#include "conversion/conversion_run.h"
#include "conversion/convert_blm.h"
#include "conversion/convert_bml.h"
#include "conversion/errors.h"
#include "conversion/frame_file_failure.h"
#include "conversion/movie_bytes.h"
#include "conversion/output_file.h"
#include "platform/file_system.h"

namespace varnolux {
namespace {

struct Converter {
  std::string_view key;
  void (*convert)(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics,
                  const ConversionPaths& paths);
};

// The two keys differ, so an extension key matches at most one entry.
constexpr std::array kConverters{Converter{".BLM", ConvertBlmFile}, Converter{".BML", ConvertBmlFile}};

void ConvertByExtension(ConversionRun& run, const std::string& path, std::string_view name,
                        const ConvertOptions& options) {
  // For example, "clip.bml" gives ".BML", so ConvertBmlFile runs. A name without a dot gives an
  // empty key that matches nothing, so the file is only logged.
  const std::string key = ExtensionKey(name);
  for (const Converter& converter : kConverters) {
    if (key == converter.key) return converter.convert(run, path, options.diagnostics, options.paths);
  }
}

bool IsMovieName(std::string_view name) {
  const std::string key = ExtensionKey(name);
  return std::any_of(kConverters.begin(), kConverters.end(),
                     [&](const Converter& converter) { return key == converter.key; });
}

// Creating the frame file would empty it: a movie named as the destination
// would be lost, then read as an empty one. Refused before anything is made.
void RefuseToEmptyAMovie(FileSystem& fileSystem, std::string_view destinationName,
                         const DiagnosticOptions& diagnostics) {
  if (destinationName.empty()) return;
  const std::string destination(destinationName);
  const std::string file = fileSystem.NonEmptyFileAt(destination);
  // The run is refused only when a non-empty file stands at the destination and either the
  // destination or the name returned for it has a movie extension.
  if (file.empty() || (!IsMovieName(destination) && !IsMovieName(file))) return;
  if (diagnostics.sink)
    diagnostics.sink(Diagnostic{DiagnosticKind::kError, destinationName, 0, kWouldEmptyAMovie});
  throw EInOutError(kAccessDenied);
}

void RunBatch(std::string_view folderText, std::string_view destinationName, const TextSink& logSink,
              const TextSink& folderTextSink, const ConvertOptions& options) {
  FileSystem& fileSystem = options.fileSystem ? *options.fileSystem : SystemFileSystem();
  // This check comes before the run is made and the file opened, so a refusal creates or empties
  // nothing.
  RefuseToEmptyAMovie(fileSystem, destinationName, options.diagnostics);
  ConversionRun run(fileSystem, options.ioBatchSize);
  OutputFile& output = run.Output();
  output.Open(destinationName);
  try {
    std::string folder(folderText);
    // Only one separator is dropped: "movies//" becomes "movies/". The folder text sink hears only
    // a shortened text.
    if (!folder.empty() && folder.back() == fileSystem.Separator()) {
      folder.pop_back();
      folderTextSink(folder);
    }
    std::vector<std::string> names;
    if (const ListingFailure failure = fileSystem.ListFolder(folder, &names)) {
      if (const DiagnosticSink& sink = options.diagnostics.sink) {
        const std::string text = std::string(kCannotReadTheFolder) + failure.reason;
        // An empty folder text lists the root, which the place line names.
        const std::string root(1, fileSystem.Separator());
        sink(Diagnostic{DiagnosticKind::kError, folderText.empty() ? std::string_view(root) : folderText, 0,
                        text});
      }
      throw EInOutError(failure.number);
    }
    // An empty listing may come from a folder that is not there.
    if (names.empty() && options.missingFolderSink && !fileSystem.IsFolder(folder))
      options.missingFolderSink(folderText);
    for (const std::string& name : names) {
      output.Flush();  // the log never runs ahead of the frame file
      logSink(name);
      // Every listed name is passed on, and the converter table decides whether anything is read.
      ConvertByExtension(run, folder + fileSystem.Separator() + name, name, options);
    }
    output.Close();
  } catch (...) {
    // Bytes already written stay in the frame file; Abandon runs before the exception is rethrown.
    output.Abandon();
    throw;
  }
}

}  // namespace

std::string ExtensionKey(std::string_view name) {
  // The search also stops at '\\' and ':', so a dot in an earlier path part, as in "a.b\\c",
  // yields no key.
  const auto dot = name.find_last_of(".\\:");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  std::string key(name.substr(dot));
  std::transform(key.begin(), key.end(), key.begin(), UpperCase);
  return key;
}

void ConvertFolder(std::string_view folderText, std::string_view destinationName, const TextSink& logSink,
                   const TextSink& folderTextSink) {
  const ConvertOptions defaults;
  RunBatch(folderText, destinationName, logSink, folderTextSink, defaults);
}

void ConvertFolder(std::string_view folderText, std::string_view destinationName, const TextSink& logSink,
                   const TextSink& folderTextSink, const ConvertOptions& options) {
  const DiagnosticSink& sink = options.diagnostics.sink;
  try {
    RunBatch(folderText, destinationName, logSink, folderTextSink, options);
  } catch (const EFrameFileError& error) {
    if (sink) {
      FileSystem& fileSystem = options.fileSystem ? *options.fileSystem : SystemFileSystem();
      // Whether the destination is a folder changes the failure text the sink receives.
      const bool isFolder = !destinationName.empty() && fileSystem.IsFolder(std::string(destinationName));
      sink(Diagnostic{DiagnosticKind::kError, destinationName, 0, FrameFileFailureText(error, isFolder)});
    }
    throw;
  }
}

}  // namespace varnolux
