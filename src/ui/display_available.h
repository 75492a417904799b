#pragma once

// Whether the window can be shown. Looks at "-platform" in the arguments and the environment
// where the system's desktop may be missing (a Linux shell without X11 or Wayland); Windows
// always has its desktop.
bool DisplayAvailable(int argc, char* argv[]);
