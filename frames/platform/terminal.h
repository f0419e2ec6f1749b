#pragma once

// The terminal of varnolux-frames, one implementation per platform.

namespace varnolux::frames {

/// Whether standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();

/// Lets the terminal on standard output take colour and cursor sequences
/// (on Windows, the console's virtual-terminal mode). False when it cannot.
bool EnableTerminalSequences();

/// From now on Ctrl-C and requests to end set a flag instead of ending the
/// process, so that a player can put the terminal right before it ends.
void CatchInterrupts();
bool Interrupted();

}  // namespace varnolux::frames
