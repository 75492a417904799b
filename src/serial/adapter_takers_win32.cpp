// No service here takes serial adapters away from their users as brltty does on Linux.
#include "adapter_takers.h"

TakerFacts GatherTakerFacts() { return {}; }
