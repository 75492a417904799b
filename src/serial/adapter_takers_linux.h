#pragma once

// The Linux side of the adapter takers (see adapter_takers.h), on the folders a test can set up
// as a scratch machine.

#include "adapter_takers.h"
#include "device_roots.h"

TakerFacts GatherTakerFacts(const DeviceRoots& roots);

// Whether a USB vendor:product ("1a86:7523") is one of the common serial adapter chips.
bool IsSerialAdapterChip(const std::string& usbId);
