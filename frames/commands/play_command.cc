// play: the frames in place in the terminal at their own speed.
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"
#include "platform/terminal.h"

namespace varnolux::frames {
namespace {

using Clock = std::chrono::steady_clock;

// The exit status of a process ended by Ctrl-C.
constexpr int kInterrupted = 130;

// Hides the cursor while frames play and shows it again however playing ends.
class HiddenCursor {
 public:
  HiddenCursor() { WriteOut("\x1b[?25l"); }
  ~HiddenCursor() { WriteOut("\x1b[0m\x1b[?25h"); }
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;
};

// Each line cleared to its end, so that a shorter heading leaves nothing behind.
std::string InPlace(const std::string& drawn) {
  std::string text;
  for (const char c : drawn) {
    if (c == '\n') text += "\x1b[K";
    text += c;
  }
  return text;
}

// Waits until the moment in short steps, so that Ctrl-C is noticed at once.
bool WaitUntil(Clock::time_point moment) {
  while (!Interrupted()) {
    const auto now = Clock::now();
    if (now >= moment) return true;
    std::this_thread::sleep_for(std::min<Clock::duration>(moment - now, std::chrono::milliseconds(10)));
  }
  return false;
}

// The next record, or nullptr at the end and when an interrupt ends a read
// that waits for input (a pipe whose writer stalls).
const FrameRecord* NextUnlessInterrupted(FrameReader& reader) {
  try {
    return reader.Next();
  } catch (const WaitInterrupted&) {
    return nullptr;
  }
}

// Opens the file for a round unless it is open; false when interrupted
// (a named pipe that waits for its writer).
bool OpenUnlessInterrupted(std::optional<FrameInput>& input, const std::string& name,
                           const InputOptions& options) {
  try {
    if (!input) input.emplace(name, options);
    return true;
  } catch (const WaitInterrupted&) {
    return false;
  }
}

// Plays the file once; false when interrupted.
bool PlayOnce(FrameInput& input, ColourMode mode, bool& drawnBefore, Clock::time_point& next) {
  FrameReader reader(input);
  while (const FrameRecord* record = NextUnlessInterrupted(reader)) {
    std::string text = drawnBefore ? "\x1b[" + std::to_string(kDrawnFrameLines) + "A\r" : "";
    text += InPlace(DrawFrame(*record, mode));
    if (!WriteOut(text)) {
      // A write to the terminal that an interrupt cut short is no failure.
      if (Interrupted()) return false;
      throw FileError("cannot write", "standard output");
    }
    drawnBefore = true;
    // A frame of 0 ticks is shown for one tick, so that it is seen at all.
    next += std::chrono::milliseconds(std::max<std::uint32_t>(record->Milliseconds(), kTickMilliseconds));
    if (!WaitUntil(next)) return false;
  }
  if (Interrupted()) return false;
  if (reader.Frames() == 0) throw FileError("no frames to play");
  return true;
}

}  // namespace

int RunPlay(const Arguments& arguments) {
  const std::string& name = arguments.operands[0];
  const bool loop = arguments.Has("--loop");
  if (!StandardOutputIsTerminal())
    throw UsageError("play draws in a terminal, and standard output is none; use show to print frames");
  if (loop && name == "-") throw UsageError("--loop needs a file: standard input can be read only once");
  try {
    // Opened before the cursor is touched, so that a missing file is only a
    // message, and read once a round: a named pipe is fed once.
    const InputOptions options = InputOptionsOf(arguments);
    std::optional<FrameInput> input(std::in_place, name, options);
    CatchInterrupts();
    const ColourMode mode = ChooseColourMode(false);
    const HiddenCursor hidden;
    bool drawnBefore = false;
    Clock::time_point next = Clock::now();
    bool played = true;
    do {
      played = OpenUnlessInterrupted(input, name, options) && PlayOnce(*input, mode, drawnBefore, next);
      input.reset();
    } while (played && loop);
    if (!played) {
      // A write that the interrupt cut short left an error on the stream; it
      // says nothing of the writes that put the terminal right.
      std::clearerr(stdout);
      WriteOut("\x1b[0m\n");
      return kInterrupted;
    }
    return kDone;
  } catch (const FileError& error) {
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
