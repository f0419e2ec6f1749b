// What the processor can do, on Windows.
#include "conversion/platform/processor.h"

namespace varnolux {

bool ProcessorCanTake(ProcessorSteps steps) {
  switch (steps) {
    case ProcessorSteps::kAvx2:
      return __builtin_cpu_supports("avx2");
    case ProcessorSteps::kAvx512bw:
      return __builtin_cpu_supports("avx512bw");
  }
  return false;
}

}  // namespace varnolux
