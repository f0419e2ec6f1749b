#pragma once

namespace varnolux {

/// Makes the standard streams safe for a run: a descriptor 0, 1 or 2 that
/// is closed is taken by the null device, so that no file of the run gets
/// its number, and a closed pipe ends a write with an error, not a signal.
void PrepareStandardStreams();

}  // namespace varnolux
