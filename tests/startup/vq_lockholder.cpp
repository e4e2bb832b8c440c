// A second process for the settings-lock tests:
//   vq_lockholder acquire <lock name> <event prefix>
// creates the lock with the given name (expects it to exist already: the
// answer 1), sets "<prefix>_waiting", waits in AcquireSettingsLock, sets
// "<prefix>_acquired", releases the lock and ends with 0. Any other
// outcome ends with a code of its own.
#include <windows.h>
#include <string>
#include "QuonUtility.h"

int main(int argc, char** argv)
{
    if (argc < 4 || std::string(argv[1]) != "acquire") return 10;
    CQuonUtility::SetSemaphoreNames(argv[2], nullptr);
    std::string prefix = argv[3];
    HANDLE hWaiting = CreateEventA(nullptr, TRUE, FALSE, (prefix + "_waiting").c_str());
    HANDLE hAcquired = CreateEventA(nullptr, TRUE, FALSE, (prefix + "_acquired").c_str());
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
