// The one choice of a kernel, for ARM builds: NEON where the processor has
// it (every 64-bit ARM processor; a 32-bit one says so at run time), else the
// portable kernel.
#include "conversion/kernels/kernels.h"
#include "platform/processor.h"

namespace varnolux {

bool CanRun(Kernel kernel) {
  switch (kernel) {
    case Kernel::kPortable:
      return true;
    case Kernel::kNeon:
      return ProcessorCanTake(ProcessorSteps::kNeon);
    case Kernel::kSse2:
    case Kernel::kAvx2:
    case Kernel::kAvx512bw:     // x86 kernels,
    case Kernel::kWasmSimd128:  // and a WebAssembly one, not built here
      return false;
  }
  return false;
}

Kernel WidestKernel() {
  static const Kernel widest = CanRun(Kernel::kNeon) ? Kernel::kNeon : Kernel::kPortable;
  return widest;
}

const Kernels& KernelsOf(Kernel kernel) {
  return kernel == Kernel::kNeon ? kernels::kNeonKernels : kernels::kPortableKernels;
}

}  // namespace varnolux
