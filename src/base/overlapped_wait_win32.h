#pragma once

#include <windows.h>

// Waits at most timeoutMs for an overlapped operation on handle to end, and cancels it when it
// does not. Returns ERROR_SUCCESS, WAIT_TIMEOUT, or the system's code of the failure;
// transferred gets the bytes moved.
DWORD FinishOverlapped(HANDLE handle, OVERLAPPED& overlapped, DWORD timeoutMs,
                       DWORD& transferred);

// Cancels an overlapped operation on handle and waits until the system has let go of
// overlapped (and of the buffer it names). Returns the bytes moved before the cancel.
DWORD CancelOverlapped(HANDLE handle, OVERLAPPED& overlapped);
