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
  }
  return "?";
}

}  // namespace varnolux
