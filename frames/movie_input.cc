#include "frames/movie_input.h"

#include <cstdio>
#include <exception>

#include "conversion/convert_folder.h"
#include "conversion/diagnostic_line.h"
#include "conversion/errors.h"
#include "frames/memory_source.h"
#include "frames/movie_file_system.h"
#include "frames/named_input.h"

namespace varnolux::frames {
namespace {

void WriteErrorLine(const std::string& line) {
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

std::vector<std::uint8_t> Run(MovieFileSystem& movieFiles, const std::string& shownName, bool warnings) {
  ConvertOptions options;
  options.diagnostics.warnings = warnings;
  const std::string listedPath = movieFiles.ListedPath();
  options.diagnostics.sink = [&](const Diagnostic& diagnostic) {
    Diagnostic shown = diagnostic;
    if (shown.path == listedPath) shown.path = shownName;
    WriteErrorLine(DiagnosticLine(shown));
  };
  // The one place where the conversion is handed its file system.
  options.fileSystem = &movieFiles;
  try {
    ConvertFolder(
        MovieFileSystem::kFolder, "frames", [](std::string_view) {}, [](std::string_view) {}, options);
  } catch (const std::exception& error) {
    throw MovieFailed(ErrorMessage(error));
  }
  return std::move(movieFiles.Frames());
}

}  // namespace

std::vector<std::uint8_t> ConvertMovie(const std::string& name, InputKind kind, bool warnings) {
  const std::string listedName = kind == InputKind::kBlm ? "movie.blm" : "movie.bml";
  if (name != "-") {
    MovieFileSystem movieFiles(SystemFileSystem(), name, listedName);
    return Run(movieFiles, name, warnings);
  }
  NamedInput standardInput(name);
  const std::vector<std::uint8_t> bytes = ReadAll(standardInput);
  MovieFileSystem movieFiles(SystemFileSystem(), std::vector<char>(bytes.begin(), bytes.end()), listedName);
  return Run(movieFiles, "-", warnings);
}

}  // namespace varnolux::frames
