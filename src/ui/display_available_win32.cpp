#include "display_available.h"

// A Windows program always starts inside the user's desktop session.
bool DisplayAvailable(int, char*[])
{
    return true;
}
