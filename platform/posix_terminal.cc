// The terminal on Linux and other POSIX systems.
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/terminal.h"

namespace varnolux {
namespace {

volatile sig_atomic_t interrupted = 0;
bool catching = false;

extern "C" void NoteInterrupt(int) { interrupted = 1; }

}  // namespace

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool EnableTerminalSequences() { return true; }

// Without SA_RESTART: a call that waits (a read, a write to a terminal that
// takes nothing) ends with EINTR, so that its caller sees the flag at once.
void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  catching = true;
}

bool CatchingInterrupts() { return catching; }

bool Interrupted() { return interrupted != 0; }

}  // namespace varnolux
