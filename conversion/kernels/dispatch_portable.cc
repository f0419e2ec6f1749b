// The portable build: its one kernel, and no choice to make.
#include "conversion/kernels/kernels.h"

namespace varnolux {

bool CanRun(Kernel kernel) { return kernel == Kernel::kPortable; }

Kernel WidestKernel() { return Kernel::kPortable; }

const Kernels& KernelsOf(Kernel) { return kernels::kPortableKernels; }

}  // namespace varnolux
