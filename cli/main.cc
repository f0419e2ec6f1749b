// varnolux-convert: one conversion run from a shell.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/write_line.h"
#include "conversion/convert_folder.h"
#include "conversion/diagnostic_line.h"
#include "conversion/errors.h"
#include "platform/standard_streams.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: varnolux-convert [-W] [--] SOURCE_FOLDER DESTINATION\n"
    "\n"
    "Converts every .blm and .bml movie in SOURCE_FOLDER, in name order, into\n"
    "one frame file DESTINATION (\"-\" for standard output), and lists the name\n"
    "of every file of the folder as it goes.\n"
    "\n"
    "  -W, --warnings  also tell, on standard error, each place where the\n"
    "                  conversion changes what a movie says, at most 10 a movie;\n"
    "                  in the examples/ folder of the sources, for instance:\n"
    "    $ varnolux-convert -W warnings blink.bin\n"
    "    blink.blm\n"
    "    warnings/blink.blm:2: warning: duration 30 ms is not a multiple of 20 ms: written as 1 tick (20 "
    "ms)\n"
    "    ...\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "A failure names the movie and its line, or the DESTINATION, before the last\n"
    "line of standard error, for instance:\n"
    "    input/a.blm:9: error: Versuch hinter dem Dateiende zu lesen\n"
    "    varnolux-convert: Versuch hinter dem Dateiende zu lesen\n"
    "A SOURCE_FOLDER that does not exist is a warning, not a failure.\n"
    "\n"
    "Exit status: 0 done, 1 the conversion failed, 2 wrong usage.\n";

constexpr std::string_view kVersion = "varnolux-convert " VARNOLUX_VERSION "\n";

int Usage(std::FILE* stream, int status) {
  std::fwrite(kUsage.data(), 1, kUsage.size(), stream);
  return status;
}

// What the command line asks for: a run, or an exit status at once (--help,
// --version, wrong usage), its text already written.
struct Request {
  std::vector<std::string_view> operands;
  bool warnings = false;
  std::optional<int> exitAtOnce;
};

Request ParseCommandLine(int argc, char** argv) {
  Request request;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      request.operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--warnings" || arg == "-W") {
      request.warnings = true;
    } else if (arg == "--help") {
      request.exitAtOnce = Usage(stdout, 0);
      return request;
    } else if (arg == "--version") {
      std::fwrite(kVersion.data(), 1, kVersion.size(), stdout);
      request.exitAtOnce = 0;
      return request;
    } else {
      std::fprintf(stderr, "varnolux-convert: unknown option '%s'\n", argv[i]);
      request.exitAtOnce = Usage(stderr, 2);
      return request;
    }
  }
  if (request.operands.size() != 2) request.exitAtOnce = Usage(stderr, 2);
  return request;
}

// One run from the source folder into the destination ("-" for standard
// output); the exit status.
int Convert(std::string_view source, std::string_view destinationOperand, bool warnings) {
  const std::string_view destination = destinationOperand == "-" ? std::string_view() : destinationOperand;
  // The log must never mix with frames going to standard output.
  std::FILE* const log = destination.empty() ? stderr : stdout;
  // Failures are always placed, so the run counts its lines (one addition a
  // line); the checks behind the warnings run only when they are asked for.
  varnolux::ConvertOptions options;
  options.diagnostics.warnings = warnings;
  options.diagnostics.sink = [](const varnolux::Diagnostic& diagnostic) {
    varnolux::WriteLine(stderr, varnolux::DiagnosticLine(diagnostic));
  };
  options.missingFolderSink = [source](std::string_view) {
    varnolux::WriteLine(
        stderr, "varnolux-convert: warning: " + std::string(source) + ": no such folder, nothing converted");
  };
  try {
    varnolux::ConvertFolder(
        source, destination, [log](std::string_view name) { varnolux::WriteLine(log, name); },
        [](std::string_view) {}, options);
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fputs("varnolux-convert: ", stderr);
    varnolux::WriteLine(stderr, varnolux::ErrorMessage(error));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The log never ends a run: a line that cannot be written is dropped.
  varnolux::PrepareStandardStreams(varnolux::BrokenPipe::kFailsTheWrite);
  const Request request = ParseCommandLine(argc, argv);
  if (request.exitAtOnce) return *request.exitAtOnce;
  return Convert(request.operands[0], request.operands[1], request.warnings);
}
