// The bracket of a drawing read: notifications stay locked, and the file
// open, for the time of the read, also when an equipment reader raises an
// exception. Used by the native reader and by the Velk reader.
#pragma once
#include <windows.h>
#include "NXBCOMMN/bgbNotify.h"
#include "BRENORST/lfile.h"

struct BZL_CReadScope {
    HANDLE h;
    explicit BZL_CReadScope(HANDLE file) : h(file) { bgbMsgNotifyLock(); }
    ~BZL_CReadScope()
    {
        bgbMsgNotifyUnLock();
        lcfileCloseHandle(h);
    }
    BZL_CReadScope(const BZL_CReadScope&) = delete;
    BZL_CReadScope& operator=(const BZL_CReadScope&) = delete;
};
