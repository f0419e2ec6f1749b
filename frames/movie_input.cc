/*
 * Converts one BLM or BML movie into frames by running the folder conversion over a
 * MovieFileSystem that lists only the movie. A movie that IsReadOnce rejects is passed on by its
 * path. Standard input and other read-once inputs are first copied whole into SpilledBytes, which
 * the file system then serves. Diagnostics about the listed path are rewritten to carry the name
 * given, and conversion errors other than FileError become MovieFailed.
 */
#include "frames/movie_input.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "conversion/convert_folder.h"
#include "conversion/diagnostic_line.h"
#include "conversion/errors.h"
#include "conversion/shown_name.h"
#include "frames/movie_file_system.h"
#include "frames/named_input.h"
#include "platform/terminal.h"

namespace varnolux::frames {
namespace {

void WriteErrorLine(const std::string& line) {
  // Flushing standard output first keeps anything already printed ahead of the error line when
  // both streams reach the same terminal.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

// Whether the movie can be read only once, from start to end: it is kept aside first.
bool IsReadOnce(const std::string& name) {
  // "-" is standard input, so the file system is never asked about a file named "-".
  if (name == "-") return true;
  std::error_code unknown;
  // A path that does not exist, or whose status cannot be read, counts as not read-once and is
  // handed on by its path.
  const std::filesystem::file_status status = std::filesystem::status(name, unknown);
  return !unknown && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

void Run(MovieFileSystem& movieFiles, const std::string& shownName, bool warnings) {
  ConvertOptions options;
  options.diagnostics.warnings = warnings;
  const std::string listedPath = movieFiles.ListedPath();
  options.diagnostics.sink = [&](const Diagnostic& diagnostic) {
    Diagnostic shown = diagnostic;
    const std::string path = StandardErrorIsTerminal() ? ShownName(shownName) : shownName;
    // Only diagnostics about the listed path are renamed; any other path passes unchanged.
    if (shown.path == listedPath) shown.path = path;
    WriteErrorLine(DiagnosticLine(shown));
  };
  // The one place where the conversion is handed its file system.
  options.fileSystem = &movieFiles;
  // FileError is caught first so it passes on unchanged; every other std::exception is turned into
  // MovieFailed carrying its ErrorMessage.
  try {
    ConvertFolder(
        MovieFileSystem::kFolder, "frames", [](std::string_view) {}, [](std::string_view) {}, options);
  } catch (const FileError&) {
    throw;  // the frames or the movie kept aside, not the movie's conversion
  } catch (const std::exception& error) {
    throw MovieFailed(ErrorMessage(error));
  }
}

}  // namespace

void ConvertMovie(const std::string& name, InputKind kind, bool warnings, SpilledBytes& frames) {
  // The extension picks the converter: kBlm gives movie.blm, every other kind movie.bml.
  const std::string listedName = kind == InputKind::kBlm ? "movie.blm" : "movie.bml";
  if (!IsReadOnce(name)) {
    MovieFileSystem movieFiles(SystemFileSystem(), name, listedName, frames);
    Run(movieFiles, name, warnings);
    return;
  }
  SpilledBytes movie;
  {
    // The braces close the input once its end is reached, before the conversion starts.
    NamedInput input(name);
    // Blocks of 65536 bytes are copied until Read returns 0.
    std::vector<std::uint8_t> block(std::size_t{1} << 16);
    while (const std::size_t got = input.Read(block)) movie.Write({block.data(), got});
  }
  MovieFileSystem movieFiles(SystemFileSystem(), movie, listedName, frames);
  Run(movieFiles, name, warnings);
}

}  // namespace varnolux::frames
