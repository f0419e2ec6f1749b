// The console on Windows: colours and cursor moves through its
// virtual-terminal mode, Ctrl-C through a console control handler.
#include <windows.h>

#include <atomic>

#include "frames/platform/terminal.h"

namespace varnolux::frames {
namespace {

std::atomic<bool> interrupted{false};

// Runs on a thread of its own: the player notices the flag between frames.
BOOL WINAPI NoteInterrupt(DWORD) {
  interrupted = true;
  return TRUE;
}

}  // namespace

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool EnableTerminalSequences() {
  const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(console, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
         ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void CatchInterrupts() { ::SetConsoleCtrlHandler(NoteInterrupt, TRUE); }

bool Interrupted() { return interrupted; }

}  // namespace varnolux::frames
