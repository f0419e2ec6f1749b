#pragma once

// The processor asked directly, by the compiler's own check: for the
// platform files of systems whose C library does not tell.
#include "platform/processor.h"

namespace varnolux {

inline bool AskProcessorWhetherItCanTake(ProcessorSteps steps) {
  switch (steps) {
    case ProcessorSteps::kAvx2:
      return __builtin_cpu_supports("avx2");
    case ProcessorSteps::kAvx512bw:
      return __builtin_cpu_supports("avx512bw");
    case ProcessorSteps::kNeon:  // an ARM step
      return false;
  }
  return false;
}

}  // namespace varnolux
