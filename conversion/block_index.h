#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "conversion/kernels/kernels.h"

namespace varnolux {

/// What the pass over a block does to a-z. Movies are read upper-cased, so
/// that their tags match in any case and a failure quotes them so; a reader
/// that looks at no letter but in a failure's text keeps them as they are,
/// and upper-cases that text on its own.
enum class LetterCase { kUpper, kKept };

/// What the line reader learns of a block in the one pass it makes over it
/// as it arrives: the block is upper-cased in place (unless its letters are
/// kept), and its LF bytes are noted one bit a byte, so that no line has to
/// search for its end.
class BlockIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  /// Upper-cases a-z in the block, or keeps them, and indexes it, in place
  /// of the block before, by the kernel in use: the widest this processor
  /// can run unless another is chosen. Every kernel gives the same index.
  void Scan(std::span<char> block, LetterCase letters = LetterCase::kUpper);

  /// The kernel that scans the blocks, whose row turning the fast frame
  /// paths use as well; CanRun must allow it.
  void UseKernel(Kernel kernel) { kernels_ = &KernelsOf(kernel); }
  const Kernels& KernelsInUse() const { return *kernels_; }

  /// Forgets the block before, and any kernel chosen, as for a file not
  /// read yet.
  void Clear() {
    words_ = 0;
    word_ = 0;
    pending_ = 0;
    kernels_ = &KernelsOf(WidestKernel());
  }

  /// The offset of the next LF not taken yet, which is then taken; kNone
  /// once the block holds no more. The line reader takes each in turn, as
  /// it takes each line up to its LF.
  std::size_t TakeLineFeed() {
    while (pending_ == 0) {
      if (word_ + 1 >= words_) return kNone;
      pending_ = lineFeeds_[++word_];
    }
    const std::size_t at = 64 * word_ + static_cast<std::size_t>(std::countr_zero(pending_));
    pending_ &= pending_ - 1;
    return at;
  }

  /// Whether the index holds the bits of the given bytes from the offset on,
  /// and one word after them, as LineFeedBits needs.
  bool HoldsBitsFor(std::size_t offset, std::size_t bytes) const {
    return bytes > 0 && (offset + bytes - 1) / 64 + 1 < words_;
  }

  /// The bytes from the offset to the next LF, 64 when none is among the 64
  /// bytes from it; HoldsBitsFor must hold for the offset.
  std::size_t BytesBeforeLineFeed(std::size_t offset) const {
    return static_cast<std::size_t>(std::countr_zero(LineFeedBits(offset)));
  }

  /// Where HoldsBitsFor ends: it holds for bytes that end at this offset or
  /// before. For a reader that takes many lines without asking each time.
  std::size_t EndOfBitsHeld() const { return words_ > 0 ? 64 * (words_ - 1) : 0; }

  /// Bits in one chunk of NearLineFeedBits.
  static constexpr std::size_t kNearBits = 56;

  /// The LF bits of the block as NearLineFeedBits reads them, for a reader
  /// of many frames that keeps them at hand while it stores records through
  /// pointers of its own, which the compiler cannot tell from the index's.
  /// Valid until the next Scan.
  class NearBits {
   public:
    explicit NearBits(const std::uint64_t* words) : bytes_(reinterpret_cast<const unsigned char*>(words)) {}

    /// The LF bits of the kNearBits bytes from the offset on, bit i for the
    /// byte at offset + i, and of a few more after them, or 0 for those. The
    /// offset must be before EndOfBitsHeld().
    std::uint64_t At(std::size_t offset) const { return Word(bytes_ + offset / 8) >> (offset % 8); }

    /// At(offset + kNearBits * chunk), in fewer steps for many chunks from
    /// one offset: a chunk's bits begin at the same bit of a byte.
    class Run {
     public:
      std::uint64_t Chunk(std::size_t chunk) const { return Word(from_ + kNearBits / 8 * chunk) >> shift_; }

     private:
      friend class NearBits;
      Run(const unsigned char* from, unsigned shift) : from_(from), shift_(shift) {}
      const unsigned char* from_;
      unsigned shift_;
    };
    Run From(std::size_t offset) const { return Run(bytes_ + offset / 8, static_cast<unsigned>(offset % 8)); }

   private:
    static_assert(kNearBits % 8 == 0 && kNearBits <= 64 - 7);
    static std::uint64_t Word(const unsigned char* bytes) {
      std::uint64_t bits;
      std::memcpy(&bits, bytes, sizeof bits);
      if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
      return bits;
    }

    const unsigned char* bytes_;
  };
  NearBits Near() const { return NearBits(lineFeeds_.data()); }

  /// The LF bits of the kNearBits bytes from the offset on, bit i for the
  /// byte at offset + i, and of a few more after them, or 0 for those: read
  /// in one step, for readers that look at many. The offset must be before
  /// EndOfBitsHeld().
  std::uint64_t NearLineFeedBits(std::size_t offset) const { return Near().At(offset); }

  /// The LF bits of the 64 bytes from the offset on, bit i for the byte at
  /// offset + i, taken or not; HoldsBitsFor must hold for its first byte.
  std::uint64_t LineFeedBits(std::size_t offset) const {
    const std::size_t word = offset / 64;
    const std::size_t bit = offset % 64;
    // Shifted in two steps, as a shift by 64 would not give 0.
    return lineFeeds_[word] >> bit | (lineFeeds_[word + 1] << 1) << (63 - bit);
  }

  /// Where taking stands, so that LF bytes taken ahead can be given back.
  struct Mark {
    std::size_t word;
    std::uint64_t pending;
  };
  Mark Position() const { return {word_, pending_}; }
  void Restore(Mark mark) {
    word_ = mark.word;
    pending_ = mark.pending;
  }

  /// Takes every LF before the offset, which lies in the block or at its
  /// end: the lines before it have been read without the index.
  void TakeLineFeedsBefore(std::size_t offset) {
    word_ = offset / 64;
    if (word_ >= words_) {
      word_ = words_ > 0 ? words_ - 1 : 0;
      pending_ = 0;
      return;
    }
    pending_ = lineFeeds_[word_] & ~((std::uint64_t{1} << (offset % 64)) - 1);
  }

  /// Whether a CR stands anywhere but right before an LF, the block's last
  /// byte aside: only then can one be left inside a trimmed line that ends
  /// in the block. A CR that ends the block, what follows it not known yet,
  /// belongs to a line that runs on into the next block, which the line
  /// reader gathers byte by byte; a CR before it counts.
  bool HoldsInnerCarriageReturn() const { return innerCarriageReturn_; }

 private:
  std::vector<std::uint64_t> lineFeeds_;  // bit i of word w: byte 64 * w + i is LF
  std::size_t words_ = 0;
  std::size_t word_ = 0;       // the word of the next LF to take
  std::uint64_t pending_ = 0;  // its LF bits not taken yet
  bool innerCarriageReturn_ = false;
  const Kernels* kernels_ = &KernelsOf(WidestKernel());
};

}  // namespace varnolux
