#include "conversion/block_index.h"

namespace varnolux {

void BlockIndex::Scan(std::span<char> block, LetterCase letters) {
  words_ = (block.size() + 63) / 64;
  if (lineFeeds_.size() < words_) lineFeeds_.resize(words_);
  // A CR that ends the block belongs to a line that runs on into the next
  // one, which the line reader gathers on its own: the scan stops before it,
  // so that a CR LF cut by the block's end keeps no fast path from the block.
  // Neither its LF bit nor its case can differ from what the scan would give.
  std::span<char> scanned = block;
  if (!block.empty() && block.back() == '\r') {
    scanned = block.first(block.size() - 1);
    if (scanned.size() % 64 == 0) lineFeeds_[words_ - 1] = 0;  // the CR's word, which the scan does not reach
  }
  innerCarriageReturn_ = letters == LetterCase::kUpper
                             ? kernels_->scanUpperCasing(scanned, lineFeeds_.data())
                             : kernels_->scanKeepingLetters(scanned, lineFeeds_.data());
  word_ = 0;
  pending_ = words_ > 0 ? lineFeeds_[0] : 0;
}

}  // namespace varnolux
