// The one choice of a kernel, for x86-64 builds: the widest the processor can run.
#include "conversion/kernels/kernels.h"
#include "platform/processor.h"

namespace varnolux {

bool CanRun(Kernel kernel) {
  switch (kernel) {
    case Kernel::kPortable:
    case Kernel::kSse2:  // which every x86-64 processor has
      return true;
    case Kernel::kAvx2:
      return ProcessorCanTake(ProcessorSteps::kAvx2);
    case Kernel::kAvx512bw:
      return ProcessorCanTake(ProcessorSteps::kAvx512bw);
    case Kernel::kNeon:         // an ARM kernel,
    case Kernel::kWasmSimd128:  // and a WebAssembly one, not built here
      return false;
  }
  return false;
}

Kernel WidestKernel() {
  static const Kernel widest = CanRun(Kernel::kAvx512bw) ? Kernel::kAvx512bw
                               : CanRun(Kernel::kAvx2)   ? Kernel::kAvx2
                                                         : Kernel::kSse2;
  return widest;
}

const Kernels& KernelsOf(Kernel kernel) {
  switch (kernel) {
    case Kernel::kPortable:
      return kernels::kPortableKernels;
    case Kernel::kSse2:
      return kernels::kSse2Kernels;
    case Kernel::kAvx2:
      return kernels::kAvx2Kernels;
    case Kernel::kAvx512bw:
      return kernels::kAvx512bwKernels;
    case Kernel::kNeon:
    case Kernel::kWasmSimd128:
      break;
  }
  return kernels::kPortableKernels;
}

}  // namespace varnolux
