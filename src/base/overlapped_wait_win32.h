#pragma once

#include <windows.h>

// Waits at most timeoutMs for an overlapped operation on handle to end, and cancels it (waiting
// for the cancel, so that overlapped may go) when it does not. Returns ERROR_SUCCESS,
// WAIT_TIMEOUT, or the system's code of the failure; transferred gets the bytes moved.
DWORD FinishOverlapped(HANDLE handle, OVERLAPPED& overlapped, DWORD timeoutMs,
                       DWORD& transferred);
