// The console on Windows: colours and cursor moves through its
// virtual-terminal mode, Ctrl-C through a console control handler.
#include <windows.h>

#include <atomic>

#include "platform/terminal.h"

namespace varnolux {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> catching{false};
// The thread that called CatchInterrupts, whose waiting read an interrupt cancels.
HANDLE catchingThread = nullptr;

// Runs on a thread of its own. A read that has not begun yet sees the flag
// before it begins (win32_sequential_files.cc).
BOOL WINAPI NoteInterrupt(DWORD) {
  interrupted = true;
  if (catchingThread) ::CancelSynchronousIo(catchingThread);
  return TRUE;
}

}  // namespace

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool EnableTerminalSequences() {
  const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(console, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
         ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void CatchInterrupts() {
  if (!catchingThread)
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &catchingThread,
                      THREAD_TERMINATE, FALSE, 0);
  ::SetConsoleCtrlHandler(NoteInterrupt, TRUE);
  catching = true;
}

bool CatchingInterrupts() { return catching; }

bool Interrupted() { return interrupted; }

}  // namespace varnolux
