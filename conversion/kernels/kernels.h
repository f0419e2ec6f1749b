#pragma once

// The processor-specific work of the conversion, behind one table: the block
// scan and the turning of eight rows into a frame record's columns. Each
// instruction set has a file of its own here, beside a portable one in plain
// C++, and every set gives the same bytes; which one runs is chosen once.

#include <cstddef>
#include <cstdint>
#include <span>

namespace varnolux {

/// The instruction sets the kernels are written for: x86 narrowest first,
/// then ARM, then WebAssembly.
enum class Kernel { kPortable, kSse2, kAvx2, kAvx512bw, kNeon, kWasmSimd128 };

/// Every kernel, whether this build has it or not.
inline constexpr Kernel kEveryKernel[] = {Kernel::kPortable, Kernel::kSse2, Kernel::kAvx2,
                                          Kernel::kAvx512bw, Kernel::kNeon, Kernel::kWasmSimd128};

/// The work of one instruction set.
struct Kernels {
  Kernel kernel;
  /// Upper-cases a-z in the block (or keeps them, for ScanKeepingLetters),
  /// notes its LF bytes one bit a byte in lineFeeds, 64 bytes a word, and
  /// returns whether a CR stands anywhere but right before an LF; a CR that
  /// ends the block counts.
  bool (*scanUpperCasing)(std::span<char> block, std::uint64_t* lineFeeds);
  bool (*scanKeepingLetters)(std::span<char> block, std::uint64_t* lineFeeds);
  /// Stores the pixels of eight BLM rows of 18 characters, stride bytes apart
  /// from the first, as the kPixelBytes pixel bytes of a frame record ('0'
  /// dark, anything else bright). Returns false when a row's 1st or 18th
  /// character is blank; the pixel bytes may then have been changed.
  bool (*storeBlmRows)(const char* first, std::size_t stride, std::uint8_t* pixels);
  /// Stores the pixels of eight BML row texts of 18 characters at the depth
  /// as a frame record's pixel bytes, when every character is one of '0' to
  /// '?'; returns false, the pixel bytes perhaps changed, when one is not.
  bool (*storeBmlRows)(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels);
};

/// Whether this processor and this build can run the kernel.
bool CanRun(Kernel kernel);
/// The widest kernel this processor and this build can run.
Kernel WidestKernel();
/// The work of the kernel, which CanRun must allow.
const Kernels& KernelsOf(Kernel kernel);
/// The name a report gives it.
const char* NameOf(Kernel kernel);
/// The name a command line or a test case gives it: lower case, letters and digits.
const char* ShortNameOf(Kernel kernel);

// Each kernel's table, defined in its own file.
namespace kernels {
extern const Kernels kPortableKernels;
extern const Kernels kSse2Kernels;
extern const Kernels kAvx2Kernels;
extern const Kernels kAvx512bwKernels;
extern const Kernels kNeonKernels;
extern const Kernels kWasmSimd128Kernels;
}  // namespace kernels

}  // namespace varnolux
