// The one choice of a kernel, for WebAssembly builds: a module that loads
// can take the SIMD steps it was built with, so they always run.
#include "conversion/kernels/kernels.h"

namespace varnolux {

bool CanRun(Kernel kernel) { return kernel == Kernel::kPortable || kernel == Kernel::kWasmSimd128; }

Kernel WidestKernel() { return Kernel::kWasmSimd128; }

const Kernels& KernelsOf(Kernel kernel) {
  return kernel == Kernel::kWasmSimd128 ? kernels::kWasmSimd128Kernels : kernels::kPortableKernels;
}

}  // namespace varnolux
