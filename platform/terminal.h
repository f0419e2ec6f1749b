#pragma once

// The terminal (the console on Windows), one implementation per platform.

namespace varnolux {

/// Whether standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();
/// Whether standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

/// Lets the terminal on standard output take colour and cursor sequences
/// (on Windows, the console's virtual-terminal mode). False when it cannot.
bool EnableTerminalSequences();

/// From now on Ctrl-C and requests to end set a flag instead of ending the
/// process, so that a program can put the terminal right before it ends. A
/// read of a SequentialInput that waits for input ends once the flag is set.
void CatchInterrupts();
/// Whether CatchInterrupts was called.
bool CatchingInterrupts();
/// Whether an interrupt came since CatchInterrupts.
bool Interrupted();

}  // namespace varnolux
