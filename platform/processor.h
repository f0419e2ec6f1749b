#pragma once

namespace varnolux {

/// Wider steps than SSE2 that an x86 processor may take.
enum class ProcessorSteps { kAvx2, kAvx512bw };

/// Whether this processor, and the system for it, can take such steps.
bool ProcessorCanTake(ProcessorSteps steps);

}  // namespace varnolux
