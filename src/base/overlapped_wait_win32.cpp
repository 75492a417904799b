/*
 * Finishes or cancels an overlapped operation by waiting on its event. On a timeout or a failed
 * wait, the operation is cancelled, and CancelOverlapped blocks until the system is done with the
 * OVERLAPPED and its buffer. This lets the caller reuse or free them afterwards.
 */
#include "overlapped_wait_win32.h"

DWORD FinishOverlapped(HANDLE handle, OVERLAPPED& overlapped, DWORD timeoutMs,
                       DWORD& transferred)
{
    const DWORD waited = WaitForSingleObject(overlapped.hEvent, timeoutMs);
    if (waited != WAIT_OBJECT_0) {
        const DWORD code = waited == WAIT_TIMEOUT ? DWORD(WAIT_TIMEOUT) : GetLastError();
        transferred = CancelOverlapped(handle, overlapped);
        return code;
    }
    if (!GetOverlappedResult(handle, &overlapped, &transferred, FALSE))
        return GetLastError();
    return ERROR_SUCCESS;
}

DWORD CancelOverlapped(HANDLE handle, OVERLAPPED& overlapped)
{
    CancelIoEx(handle, &overlapped);
    DWORD transferred = 0;
    GetOverlappedResult(handle, &overlapped, &transferred, TRUE);
    return transferred;
}
