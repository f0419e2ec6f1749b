// The terminal on Linux and other POSIX systems.
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "frames/platform/terminal.h"

namespace varnolux::frames {
namespace {

// Written only by the signal handler. Being volatile sig_atomic_t lets Interrupted read it without
// a lock.
volatile sig_atomic_t interrupted = 0;

extern "C" void NoteInterrupt(int) { interrupted = 1; }

}  // namespace

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// Terminals here take the sequences as they are, so there is nothing to switch on.
bool EnableTerminalSequences() { return true; }

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  // Ctrl-C, a request to end and a hung-up terminal all just set the flag.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool Interrupted() { return interrupted != 0; }

}  // namespace varnolux::frames
