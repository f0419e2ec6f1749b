/*
 * Maps each Kernel value to two names: a display name that reports use, and a short lower-case
 * name of letters and digits that command lines and test cases use.
 */
#include "conversion/kernels/kernels.h"

namespace varnolux {

const char* NameOf(Kernel kernel) {
  switch (kernel) {
    case Kernel::kPortable:
      return "portable";
    case Kernel::kSse2:
      return "SSE2";
    case Kernel::kAvx2:
      return "AVX2";
    case Kernel::kAvx512bw:
      return "AVX-512BW";
    case Kernel::kNeon:
      return "NEON";
    case Kernel::kWasmSimd128:
      return "WebAssembly SIMD";
  }
  // A value outside the enumerators falls past the switch and gets "?"; ShortNameOf gives
  // "unknown" instead.
  return "?";
}

const char* ShortNameOf(Kernel kernel) {
  switch (kernel) {
    case Kernel::kPortable:
      return "portable";
    case Kernel::kSse2:
      return "sse2";
    case Kernel::kAvx2:
      return "avx2";
    case Kernel::kAvx512bw:
      return "avx512bw";
    case Kernel::kNeon:
      return "neon";
    case Kernel::kWasmSimd128:
      return "wasmsimd128";
  }
  return "unknown";
}

}  // namespace varnolux
