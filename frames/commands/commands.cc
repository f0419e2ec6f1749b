/*
 * Holds the table of varnolux-frames subcommands, with their help and option sets, and the
 * reporting and output helpers the commands share. Commands builds the table on its first call,
 * each entry extended by the input options and their help. main looks a command up in it and calls
 * its run function. The error and warning helpers flush standard output before writing to standard
 * error, so whatever a command printed comes out first.
 */
#include "frames/commands/commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frames/commands/input_options.h"
#include "frames/lamp_picture.h"
#include "frames/movie_input.h"
#include "platform/terminal.h"

namespace varnolux::frames {

namespace {

// Every command reads every kind of input: its options and their help are added to each.
std::vector<Command> ReadingEveryInput(std::vector<Command> commands) {
  // Appended after each command's own options and help text, so the shared input options follow
  // the command's own in both.
  for (Command& command : commands) {
    command.options = WithInputOptions(command.options);
    command.usage += kInputHelp;
  }
  return commands;
}

}  // namespace

const std::vector<Command>& Commands() {
  // A function-local static, built on the first call and shared by every later one; the returned
  // reference stays valid for the whole run. Each OptionSet lists flags, then valued options, then
  // the operand count. For example, {{"--json"}, {}, 1} is one flag, no valued option and one
  // operand.
  static const std::vector<Command> commands = ReadingEveryInput({
      {"info",
       "Usage: varnolux-frames info [--json] FILE\n"
       "\n"
       "Sums up a frame file: its frames, total duration, size, the durations\n"
       "that occur (most frequent first), the pixel levels used and the problems\n"
       "found. FILE \"-\" is standard input.\n"
       "\n"
       "  --json  one JSON object instead, with the keys frames, bytes, duration_ms,\n"
       "          trailing_bytes, zero_tick_frames, out_of_range_frames, levels\n"
       "          (the distinct pixel bytes) and durations (ticks to frame count)\n",
       {{"--json"}, {}, 1},
       RunInfo},
      {"check",
       "Usage: varnolux-frames check FILE\n"
       "\n"
       "Checks that every record is whole and every pixel byte is 0 to 7, and\n"
       "prints one line per finding (at most 20, then a count of the rest):\n"
       "a partial record at the end, a pixel byte above 7, a frame of 0 ticks\n"
       "(a warning only). Exit status 0 when the file passes, 1 when it does not.\n",
       {{}, {}, 1},
       RunCheck},
      {"show",
       "Usage: varnolux-frames show [--frame N | --all] [--plain] FILE\n"
       "\n"
       "Draws frame N (default 0), or every frame, with its number and duration.\n"
       "On a terminal the eight levels are eight shades; otherwise, with --plain\n"
       "or with NO_COLOR set, each frame is 8 lines of 18 digits 0 to 7 (\"+\" for a\n"
       "byte above 7).\n",
       {{"--all", "--plain"}, {"--frame"}, 1},
       RunShow},
      {"play",
       "Usage: varnolux-frames play [--loop] FILE\n"
       "\n"
       "Plays the frames in place in the terminal, each for its duration (a frame\n"
       "of 0 ticks for one tick); --loop starts again at the end. Ctrl-C stops.\n"
       "Standard output must be a terminal.\n",
       {{"--loop"}, {}, 1},
       RunPlay},
      {"gif",
       "Usage: varnolux-frames gif [--pixels] [--scale S] FILE OUT.gif\n"
       "\n"
       "Writes an animated GIF of every frame that loops for ever, each shown for\n"
       "its duration (a frame of 0 ticks for one tick), the pixels drawn as round\n"
       "lamps of S x S pixels (default 16, 1 to 256).\n"
       "\n"
       "  --pixels  each pixel a plain square of S x S in the grey of its level\n"
       "            instead: read back with bml, such a GIF gives the same\n"
       "            frames again (each of at least one tick)\n",
       {{"--pixels"}, {"--scale"}, 2},
       RunGif},
      {"png",
       "Usage: varnolux-frames png [--frame N | --sheet [--columns C]] [--scale S] FILE OUT.png\n"
       "\n"
       "Writes frame N (default 0) as a PNG, or with --sheet every frame on a\n"
       "contact sheet of C columns (default: about square), in the look of the\n"
       "GIF; lamps of S x S pixels (default 16, 1 to 256).\n",
       {{"--sheet"}, {"--frame", "--columns", "--scale"}, 2},
       RunPng},
      {"bml",
       "Usage: varnolux-frames bml FILE OUT.bml\n"
       "\n"
       "Writes the frames as a BML movie of levels 0 to 7 (bits=\"3\"), each frame\n"
       "lasting its ticks, so that varnolux-convert gives the same frames back.\n"
       "A frame with a pixel byte above 7, or of more than 3276 ticks, has no\n"
       "such movie: it is refused, named, and nothing is written.\n"
       "For instance, a GIF made into a movie and played:\n"
       "    $ varnolux-frames bml cat.gif cat.bml\n"
       "    $ varnolux-frames play cat.bml\n",
       {{}, {}, 2},
       RunBml},
  });
  return commands;
}

int ReportFileError(const FileError& error, const std::string& fallbackName) {
  // The check is on the error's dynamic type, so only the movie conversion's failure takes this
  // path. Its Message is written by its size with fwrite, not as a zero-ended string, and no file
  // name is added.
  if (const auto* movie = dynamic_cast<const MovieFailed*>(&error)) {
    // Where it failed is told already; the last line is the error, as varnolux-convert ends.
    std::fflush(stdout);
    std::fputs("varnolux-frames: ", stderr);
    std::fwrite(movie->Message().data(), 1, movie->Message().size(), stderr);
    std::fputc('\n', stderr);
    return kFileProblem;
  }
  // An error thrown without a name, such as FileError("cannot write"), is told by the name the
  // caller passes, for example "standard output".
  const std::string& name = error.name().empty() ? fallbackName : error.name();
  // Flushed first so that a buffered report on standard output cannot appear after the error line.
  std::fflush(stdout);
  std::fprintf(stderr, "varnolux-frames: %s: %s\n", name.c_str(), error.what());
  return kFileProblem;
}

void Warn(const std::string& name, std::string_view text) {
  std::fflush(stdout);
  // The %.*s conversion prints exactly text.size() bytes, since a string_view need not end in a
  // zero byte.
  std::fprintf(stderr, "varnolux-frames: %s: warning: %.*s\n", name.c_str(), static_cast<int>(text.size()),
               text.data());
}

void WarnOfTrailingBytes(const std::string& name, std::uint64_t trailingBytes) {
  // Zero trailing bytes means the input held whole records only, so nothing is said.
  if (trailingBytes == 0) return;
  Warn(name, std::to_string(trailingBytes) + " bytes after the last whole record are left out");
}

void RefuseToReplaceTheInput(const std::string& inputName, const std::string& outName) {
  std::error_code missing;
  // The error_code overload does not throw. It returns false when either path cannot be examined,
  // such as an output that does not exist yet, so a new output name passes. "-" is skipped because
  // standard input has no path to compare.
  if (inputName != "-" && std::filesystem::equivalent(inputName, outName, missing))
    throw FileError("is the frame file being read; the picture needs a name of its own", outName);
}

bool WriteOut(std::string_view text) {
  // The && stops at a short write, so the flush runs only after every byte went out. Either
  // failure gives false.
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

ColourMode ChooseColourMode(bool plain) {
  // NO_COLOR counts only when it is set and not empty, so "NO_COLOR=" leaves colours on.
  const char* noColour = std::getenv("NO_COLOR");
  // The checks run left to right, so EnableTerminalSequences is tried only when colours are still
  // wanted and standard output is a terminal. When it fails, the output is plain.
  if (plain || (noColour && *noColour) || !StandardOutputIsTerminal() || !EnableTerminalSequences())
    return ColourMode::kNone;
  // An unset COLORTERM reads as empty and gives 256 colours. Only the two exact words choose
  // 24-bit colour.
  const std::string_view colourTerm = std::getenv("COLORTERM") ? std::getenv("COLORTERM") : "";
  return colourTerm == "truecolor" || colourTerm == "24bit" ? ColourMode::kTrueColour : ColourMode::k256;
}

}  // namespace varnolux::frames
