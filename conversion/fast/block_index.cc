/*
 * Scans a block once into one line-feed bit word per 64 bytes, then resets the cursor to the first
 * word.
 */
#include "conversion/fast/block_index.h"

namespace varnolux {

void BlockIndex::Scan(std::span<char> block, LetterCase letters) {
  // Rounds up, so 65 bytes need 2 words.
  words_ = (block.size() + 63) / 64;
  // Only grows, so storage is reused across blocks.
  if (lineFeeds_.size() < words_) lineFeeds_.resize(words_);
  innerCarriageReturn_ = letters == LetterCase::kUpper ? kernels_->scanUpperCasing(block, lineFeeds_.data())
                                                       : kernels_->scanKeepingLetters(block, lineFeeds_.data());
  word_ = 0;
  pending_ = words_ > 0 ? lineFeeds_[0] : 0;
}

}  // namespace varnolux
