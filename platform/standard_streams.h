#pragma once

namespace varnolux {

/// What a write to a pipe whose reader has gone does to the program.
enum class BrokenPipe {
  kEndsTheProgram,  // quietly, as a filter in a pipeline ends (a viewer piped into head)
  kFailsTheWrite,   // the write fails and the program goes on (a converter whose log is not read)
};

/// Makes the standard streams safe before a program opens any file: a
/// descriptor 0, 1 or 2 that is closed is taken by the null device opened
/// for reading only, so that no file of the program gets its number (and a
/// write to it still fails); standard output and error pass bytes unchanged
/// (no LF turned into CR LF); a broken pipe does what the program asks
/// (Windows has no signal for it: there the write always fails).
void PrepareStandardStreams(BrokenPipe brokenPipe);

}  // namespace varnolux
