/*
 * Stubs for systems without a registry: never Wine, and the registry row is skipped.
 */
#include "system_rows.h"

bool RunsUnderWine() { return false; }

void portsFromTheRegistry(RowContext& context)
{
    context.skipped = "the registry's list of ports is Windows's (tst_serialdeviceinfo: Linux's)";
}
