// What the processor can do, on Windows.
#include "platform/processor_asked.h"

namespace varnolux {

bool ProcessorCanTake(ProcessorSteps steps) { return AskProcessorWhetherItCanTake(steps); }

}  // namespace varnolux
