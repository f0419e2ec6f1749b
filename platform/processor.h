#pragma once

namespace varnolux {

/// Steps beyond its instruction set's baseline that a processor may take:
/// wider ones than SSE2 on x86-64, NEON (Advanced SIMD) on ARM, which every
/// 64-bit ARM processor has and a 32-bit one may lack.
enum class ProcessorSteps { kAvx2, kAvx512bw, kNeon };

/// Whether this processor, and the system for it, can take such steps.
bool ProcessorCanTake(ProcessorSteps steps);

}  // namespace varnolux
