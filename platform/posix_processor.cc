// What the processor can do, on Linux and other POSIX systems.
#include <cstdlib>

#include "platform/processor.h"

// The C library's header is written for C, whose _Bool clang does not take
// in C++: builds with clang ask the processor.
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__clang__)
#define VARNOLUX_ASK_THE_C_LIBRARY 1
#include <sys/platform/x86.h>
#elif defined(__x86_64__) || defined(__i386__)
#include "platform/processor_asked.h"
#elif defined(__arm__)
// What the kernel found out about the processor, handed to every process.
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace varnolux {

#if defined(VARNOLUX_ASK_THE_C_LIBRARY)
// The C library found it out as the program started. Asking the processor
// again, as the compiler's own check does, costs a virtual machine some 60
// microseconds for every process: half a percent of converting 20 MB.
bool ProcessorCanTake(ProcessorSteps steps) {
  switch (steps) {
    case ProcessorSteps::kAvx2:
      return CPU_FEATURE_ACTIVE(AVX2);
    case ProcessorSteps::kAvx512bw:
      return CPU_FEATURE_ACTIVE(AVX512BW);
    case ProcessorSteps::kNeon:  // an ARM step
      return false;
  }
  return false;
}
#elif defined(__x86_64__) || defined(__i386__)
bool ProcessorCanTake(ProcessorSteps steps) { return AskProcessorWhetherItCanTake(steps); }
#elif defined(__aarch64__)
// Advanced SIMD is part of every 64-bit ARM processor that Linux runs on.
bool ProcessorCanTake(ProcessorSteps steps) { return steps == ProcessorSteps::kNeon; }
#elif defined(__arm__)
// A 32-bit ARM processor may lack NEON (Debian's armhf does not assume it).
bool ProcessorCanTake(ProcessorSteps steps) {
  return steps == ProcessorSteps::kNeon && (::getauxval(AT_HWCAP) & HWCAP_NEON) != 0;
}
#else
bool ProcessorCanTake(ProcessorSteps) { return false; }
#endif

}  // namespace varnolux
