/*
 * Closes the global USB pipe handles and marks each one invalid, so a repeated call does not close
 * a descriptor twice.
 */
#include "core/app/ufapp.h"
#include "core/config/globals.h"

#include <unistd.h>

namespace {
void closeHandle(int& handle)
{
    if (handle != INVALID_DEVICE_HANDLE) {
        ::close(handle);
        handle = INVALID_DEVICE_HANDLE;
    }
}
} // namespace

void CUfApp::CloseUsbPipes(bool closeAll)
{
    closeHandle(g_hWritePipe);
    closeHandle(g_hReadPipe);
    if (closeAll)
        closeHandle(g_hThirdPipe);
}
