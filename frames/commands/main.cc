// varnolux-frames: looks into a frame file before it goes to the display.
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "frames/commands/commands.h"
#include "platform/standard_streams.h"

namespace {

using namespace varnolux::frames;

constexpr std::string_view kUsage =
    "Usage: varnolux-frames COMMAND [OPTIONS] FILE\n"
    "\n"
    "Reads a frame file (\"-\" for standard input), a BLM or BML movie, or a GIF\n"
    "or PNG picture fitted to the 18 x 8 pixels of the display, and shows what\n"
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
    "\n"
    "  varnolux-frames COMMAND --help   the options of a command\n"
    "  varnolux-frames --version        the version\n"
    "\n"
    "Exit status: 0 done, 1 a problem with a file, 2 wrong usage.\n";

constexpr std::string_view kVersion = "varnolux-frames " VARNOLUX_VERSION "\n";

int Print(std::FILE* stream, std::string_view text, int status) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return status;
}

int WrongUsage(std::string_view message, std::string_view usage) {
  std::fprintf(stderr, "varnolux-frames: %.*s\n", static_cast<int>(message.size()), message.data());
  return Print(stderr, usage, kWrongUsage);
}

}  // namespace

int main(int argc, char** argv) {
  // A viewer piped into a program that stops reading ends quietly with it.
  varnolux::PrepareStandardStreams(varnolux::BrokenPipe::kEndsTheProgram);
  if (argc < 2) return Print(stderr, kUsage, kWrongUsage);
  const std::string_view first = argv[1];
  if (first == "--help") return Print(stdout, kUsage, kDone);
  if (first == "--version") return Print(stdout, kVersion, kDone);

  const Command* command = nullptr;
  for (const Command& candidate : Commands())
    if (candidate.name == first) command = &candidate;
  if (!command) return WrongUsage("unknown command '" + std::string(first) + "'", kUsage);

  std::vector<std::string_view> arguments(argv + 2, argv + argc);
  for (const std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help") return Print(stdout, command->usage, kDone);
  }
  try {
    return command->run(ParseArguments(arguments, command->options));
  } catch (const UsageError& error) {
    return WrongUsage(error.what(), command->usage);
  } catch (const std::bad_alloc&) {
    std::fputs("varnolux-frames: out of memory\n", stderr);
    return kFileProblem;
  }
}
