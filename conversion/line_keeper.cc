/*
 * Feeds a run of a line's bytes to the keeper, skipping blanks and unkept stretches in bulk.
 */
#include "conversion/line_keeper.h"

namespace varnolux {

void LineKeeper::Feed(const char* bytes, std::size_t count) {
  std::size_t at = 0;
  while (at < count) {
    if (!begun_) {
      const std::size_t blanks = BlankRun(bytes + at, count - at);
      line_.indent += blanks - CarriageReturns(bytes + at, blanks);
      at += blanks;
    } else if (PastKept()) {
      if (!Searching()) return PassOver(bytes + at, count - at);
      // Skipping ahead is sound only while no search is partway through a match.
      if (std::all_of(matched_.begin(), matched_.end(), [](std::size_t n) { return n == 0; })) {
        const std::size_t run = RunBeforeSearch(bytes + at, count - at);
        PassOver(bytes + at, run);
        at += run;
      }
    }
    if (at < count) Take(bytes[at++]);
  }
}

}  // namespace varnolux
