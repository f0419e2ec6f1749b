#include "conversion/conversion_run.h"

#include <algorithm>

namespace varnolux {

// Where the two sides of a run meet: every frame byte made so far reaches the
// system before a movie is opened, read or measured, since the movie may be
// the frame file itself, and one write call per byte would have put them
// there already.
ConversionRun::ConversionRun(FileSystem& fileSystem, std::size_t ioBatchSize)
    : fileSystem_(fileSystem),
      output_(fileSystem, ioBatchSize),
      movies_(fileSystem, std::max<std::size_t>(ioBatchSize, 1), [this] { output_.Flush(); }) {}

}  // namespace varnolux
