// What the processor can do, in WebAssembly: no x86 steps, whatever the
// machine under the browser is.
#include "platform/processor.h"

namespace varnolux {

bool ProcessorCanTake(ProcessorSteps) { return false; }

}  // namespace varnolux
