#pragma once

// The most memory this process has held resident so far, in kilobytes; 0 when the system
// cannot tell.
long peakMemoryKilobytes();
