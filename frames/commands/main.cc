// varnolux-frames: looks into a frame file before it goes to the display.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/errors.h"
#include "frames/commands/commands.h"
#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "platform/wrong_usage.h"

namespace {

using namespace varnolux::frames;

// Printed only for --help given as the first word. A command's own --help prints that command's
// usage field instead.
constexpr std::string_view kUsage =
    "Usage: varnolux-frames COMMAND [OPTIONS] FILE\n"
    "\n"
    "Reads a frame file (\"-\" for standard input), a BLM or BML movie, a GIF\n"
    "or PNG picture fitted to the 18 x 8 pixels of the display, or a text run\n"
    "across it (--text WORDS in place of FILE, or a .txt file), and shows what\n"
    "is in it:\n"
    "\n"
    "  info   the frames, durations, levels and problems (--json for scripts)\n"
    "  check  every problem, one line each; exit status 1 when there is one\n"
    "  show   frames drawn in the terminal, or as digits\n"
    "  play   the frames in the terminal at their own speed\n"
    "  gif    an animated GIF of every frame\n"
    "  png    one frame, or a contact sheet of all, as a PNG\n"
    "  bml    the frames as a BML movie, which converts back to the same frames\n"
    "\n"
    "A GIF made into a movie, and played:\n"
    "  varnolux-frames bml cat.gif input/cat.bml\n"
    "  varnolux-frames play input/cat.bml\n"
    "A greeting running across the display, as a movie:\n"
    "  varnolux-frames bml --text 'Hello, world!' input/hello.bml\n"
    "\n"
    "  varnolux-frames COMMAND --help   the options of a command\n"
    "  varnolux-frames --version        the version\n"
    "\n"
    "Exit status: 0 done, 1 a problem with a file, 2 wrong usage.\n";

// Adjacent string literals are joined when this compiles, so VARNOLUX_VERSION must be defined as a
// string literal.
constexpr std::string_view kVersion = "varnolux-frames " VARNOLUX_VERSION "\n";

// Returns the status it is given whatever the write does, so a call can stand as the exit status.
int Print(std::FILE* stream, std::string_view text, int status) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return status;
}

// What is wrong, and the help that tells more: exit status 2. The command
// is empty when none was named.
int WrongUsage(std::string_view message, std::string_view command) {
  // The program's name is passed on, and an empty command means no command's help is pointed to.
  return varnolux::WrongUsage("varnolux-frames", message, command);
}

}  // namespace

int main(int argc, char** argv) {
  // A viewer piped into a program that stops reading ends quietly with it.
  varnolux::PrepareStandardStreams(varnolux::BrokenPipe::kEndsTheProgram);
  const std::vector<std::string> given = varnolux::ProgramArguments(argc, argv);
  // No words at all is wrong usage, with status 2 and no command named.
  if (given.empty()) return WrongUsage("missing command", "");
  const std::string_view first = given[0];
  // --help and --version are recognised only as the first word; later they belong to the command's
  // own arguments.
  if (first == "--help") return Print(stdout, kUsage, kDone);
  if (first == "--version") return Print(stdout, kVersion, kDone);

  const Command* command = nullptr;
  // A linear search of the table; command stays nullptr when no name matches.
  for (const Command& candidate : Commands())
    if (candidate.name == first) command = &candidate;
  if (!command) return WrongUsage("unknown command '" + std::string(first) + "'", "");

  std::vector<std::string_view> arguments(given.begin() + 1, given.end());
  // Scanned before parsing, so "show --help" prints help even without the operand that
  // ParseArguments would demand. The scan stops at "--", so a later "--help" is an operand, such
  // as a file of that name.
  for (const std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help") return Print(stdout, command->usage, kDone);
  }
  try {
    // Parsing and the command itself may both throw UsageError, and each becomes status 2 with the
    // command's help. Each run function reports its own FileError and returns its status.
    return command->run(ParseArguments(arguments, command->options));
  } catch (const UsageError& error) {
    return WrongUsage(error.what(), command->name);
  } catch (const std::bad_alloc&) {
    // In the words of every program of the project.
    std::fprintf(stderr, "varnolux-frames: %.*s\n", static_cast<int>(varnolux::kOutOfMemoryMessage.size()),
                 varnolux::kOutOfMemoryMessage.data());
    // Running out of memory is counted as a problem with a file, status 1, not as wrong usage.
    return kFileProblem;
  }
}
