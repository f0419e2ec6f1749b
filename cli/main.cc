// varnolux-convert: one conversion run from a shell.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/write_line.h"
#include "conversion/convert_folder.h"
#include "conversion/diagnostic_line.h"
#include "conversion/errors.h"
#include "conversion/shown_name.h"
#include "platform/file_system.h"
#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"
#include "platform/wrong_usage.h"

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
    "A SOURCE_FOLDER that does not exist or cannot be read is a warning, not a\n"
    "failure.\n"
    "\n"
    "Exit status: 0 done, 1 the conversion failed, 2 wrong usage.\n";

constexpr std::string_view kVersion = "varnolux-convert " VARNOLUX_VERSION "\n";

// What is wrong, and where to read more: exit status 2.
int WrongUsage(std::string_view message) { return varnolux::WrongUsage("varnolux-convert", message); }

// Whether the source names something that is there but is no folder (a
// file, say); a name with a separator at its end is looked at without it.
bool IsSomethingElse(std::string_view source) {
  std::string name(source);
  while (name.size() > 1 && (name.back() == '/' || name.back() == std::filesystem::path::preferred_separator))
    name.pop_back();
  std::error_code unknown;
  const std::filesystem::file_status status = std::filesystem::status(name, unknown);
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The places in the examples as this system prints them ("warnings\blink.blm:2:" on Windows).
int Usage(std::FILE* stream, int status) {
  std::string usage(kUsage);
  const char separator = varnolux::SystemFileSystem().Separator();
  for (const std::string_view place : {"warnings/blink.blm:", "input/a.blm:"})
    for (std::size_t at = usage.find(place); at != std::string::npos; at = usage.find(place, at + 1))
      usage[at + place.find('/')] = separator;
  std::fwrite(usage.data(), 1, usage.size(), stream);
  return status;
}

// What the command line asks for: a run, or an exit status at once (--help,
// --version, wrong usage), its text already written.
struct Request {
  std::vector<std::string_view> operands;
  bool warnings = false;
  std::optional<int> exitAtOnce;
};

Request ParseCommandLine(const std::vector<std::string>& arguments) {
  Request request;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    const std::string_view arg = argument;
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
      request.exitAtOnce = WrongUsage("unknown option '" + std::string(arg) + "'");
      return request;
    }
  }
  const std::vector<std::string_view>& operands = request.operands;
  if (operands.empty()) {
    request.exitAtOnce = WrongUsage("missing SOURCE_FOLDER and DESTINATION");
  } else if (operands.size() == 1) {
    request.exitAtOnce = WrongUsage("missing DESTINATION after '" + std::string(operands[0]) + "'");
  } else if (operands.size() > 2) {
    request.exitAtOnce = WrongUsage("extra operand '" + std::string(operands[2]) + "'");
  }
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
  const bool placesToTerminal = varnolux::StandardErrorIsTerminal();
  options.diagnostics.sink = [placesToTerminal](const varnolux::Diagnostic& diagnostic) {
    varnolux::Diagnostic shown = diagnostic;
    const std::string path = placesToTerminal ? varnolux::ShownName(diagnostic.path) : std::string();
    if (placesToTerminal) shown.path = path;
    varnolux::WriteLine(stderr, varnolux::DiagnosticLine(shown));
  };
  options.missingFolderSink = [source](std::string_view) {
    varnolux::WriteLine(stderr, "varnolux-convert: warning: " + std::string(source) + ": " +
                                    (IsSomethingElse(source) ? "not a folder" : "no such folder") +
                                    ", nothing converted");
  };
  // A name may hold bytes that a terminal acts on; elsewhere it goes out as it is.
  const bool logToTerminal =
      log == stdout ? varnolux::StandardOutputIsTerminal() : varnolux::StandardErrorIsTerminal();
  const auto logName = [log, logToTerminal](std::string_view name) {
    varnolux::WriteLine(log, logToTerminal ? varnolux::ShownName(name) : std::string(name));
  };
  try {
    varnolux::ConvertFolder(
        source, destination, logName, [](std::string_view) {}, options);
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
  const std::vector<std::string> arguments = varnolux::ProgramArguments(argc, argv);
  const Request request = ParseCommandLine(arguments);
  if (request.exitAtOnce) return *request.exitAtOnce;
  return Convert(request.operands[0], request.operands[1], request.warnings);
}
