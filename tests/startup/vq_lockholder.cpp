// A second process for the lock tests:
//   vq_lockholder acquire <lock name> <event prefix>
//     creates the settings lock with the given name (expects it to exist
//     already: the answer 1), sets "<prefix>_waiting", waits in
//     AcquireSettingsLock, sets "<prefix>_acquired", releases the lock and
//     ends with 0;
//   vq_lockholder hold <lock name> <event prefix>
//     takes the settings lock (creating it, or waiting for it), sets
//     "<prefix>_held" and keeps it until the process is killed (ends with
//     40 after five minutes);
//   vq_lockholder keep <lock name> <event prefix>
//     opens the settings lock and its holder record as a running copy of
//     the program does (expects the lock to exist), sets "<prefix>_kept"
//     and keeps them open until the process is killed (40 after five
//     minutes);
//   vq_lockholder drawing <path> <event prefix>
//     locks the drawing, sets "<prefix>_held", waits for "<prefix>_end"
//     and ends with 0 (the lock goes with the process).
// Any other outcome ends with a code of its own.
#include <windows.h>
#include <string>
#include "QuonUtility.h"
#include "NXBZLINK/BFL_CZum.h"

namespace {

HANDLE Event(const std::string& name)
{
    return CreateEventA(nullptr, TRUE, FALSE, name.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 10;
    std::string mode = argv[1];
    std::string prefix = argv[3];
    if (mode == "drawing") {
        HANDLE hHeld = Event(prefix + "_held");
        HANDLE hEnd = Event(prefix + "_end");
        if (!BFL_CZum::Lock(argv[2])) return 50;
        SetEvent(hHeld);
        return WaitForSingleObject(hEnd, 300000) == WAIT_OBJECT_0 ? 0 : 51;
    }
    CQuonUtility::SetSemaphoreNames(argv[2], nullptr);
    if (mode == "keep") {
        HANDLE hKept = Event(prefix + "_kept");
        if (CQuonUtility::CreateSettingsLock() != 1) return 43;
        SetEvent(hKept);
        Sleep(300000);
        return 40;
    }
    if (mode == "hold") {
        HANDLE hHeld = Event(prefix + "_held");
        int n = CQuonUtility::CreateSettingsLock();
        if (n < 0) return 41;
        if (n == 1 && CQuonUtility::AcquireSettingsLock() != 1) return 42;
        SetEvent(hHeld);
        Sleep(300000);
        return 40;
    }
    if (mode != "acquire") return 10;
    HANDLE hWaiting = Event(prefix + "_waiting");
    HANDLE hAcquired = Event(prefix + "_acquired");
    int n = CQuonUtility::CreateSettingsLock();
    if (n != 1) return 20 + n;
    SetEvent(hWaiting);
    if (CQuonUtility::AcquireSettingsLock() != 1) return 30;
    SetEvent(hAcquired);
    CQuonUtility::ReleaseSettingsLock();
    CloseHandle(hWaiting);
    CloseHandle(hAcquired);
    return 0;
}
