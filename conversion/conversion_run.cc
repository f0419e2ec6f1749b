#include "conversion/conversion_run.h"

#include <algorithm>

namespace varnolux {

// Where the two sides of a run meet. A movie may be the frame file itself
// (its name in the folder, or a link to it): before such a movie is read or
// measured, every frame byte made so far reaches the system, as one write
// call per byte would have put it there. Any other movie is read while the
// batch fills; a failure on the way hands the batch over before it leaves
// the run, so the frame file ends as it would have then too.
ConversionRun::ConversionRun(FileSystem& fileSystem, std::size_t ioBatchSize)
    : fileSystem_(fileSystem),
      output_(fileSystem, ioBatchSize),
      movies_(fileSystem, std::max<std::size_t>(ioBatchSize, 1),
              {[this](FileHandle movie) { return output_.MayBe(movie); }, [this] { output_.Flush(); }}) {}

}  // namespace varnolux
