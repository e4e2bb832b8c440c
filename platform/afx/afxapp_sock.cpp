// Windows Sockets start-up, with the library loaded by name.
#include "afx/afxsock.h"
#include <mutex>

// Starts Windows Sockets 1.1 at most once per process: a mutex serialises callers, a failed
// attempt is tried again on the next call, and each successful call can copy out the stored
// WSADATA.
BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData)
{
    static std::mutex lock;
    static BOOL started = FALSE;
    static WSADATA data;
    std::lock_guard<std::mutex> g(lock);
    if (!started) {
        HMODULE h = ::LoadLibraryA("ws2_32.dll");
        typedef int(WINAPI * Startup)(WORD, WSADATA*);
        Startup pfn = h ? reinterpret_cast<Startup>(::GetProcAddress(h, "WSAStartup")) : nullptr;
        if (!pfn || pfn(MAKEWORD(1, 1), &data) != 0)
            return FALSE;
        started = TRUE;
    }
    if (lpwsaData)
        *lpwsaData = data;
    return TRUE;
}
