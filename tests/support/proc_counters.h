// The resource counters of this process that the long-job test and the
// job benchmark watch: private bytes, GDI objects, USER objects and
// kernel handles.
//
// The system's own counters come first (GetProcessMemoryInfo,
// GetGuiResources, GetProcessHandleCount). Where the platform does not
// fill one in (Wine answers 0 for the last three and leaves the private
// bytes empty), the counter is found by looking:
//   - private bytes: the committed private regions of the address space;
//   - GDI objects: every handle value of the GDI handle table that names
//     an object (GetObjectType);
//   - USER objects: the windows of this process, and the menus,
//     accelerator tables and cursors or icons of the USER handle range;
//   - handles: this process's entries of the system's handle list.
// The looking creates nothing and closes nothing.
#pragma once
#include <windows.h>
#include <psapi.h>

namespace vqtest {

struct ProcCounters {
    SIZE_T privateBytes = 0;
    DWORD gdi = 0;
    DWORD user = 0;
    DWORD handles = 0;
};

inline SIZE_T CommittedPrivateBytes()
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    const char* p = nullptr;
    while (VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) total += mbi.RegionSize;
        const char* next = (const char*)mbi.BaseAddress + mbi.RegionSize;
        if (next <= p) break;
        p = next;
    }
    return total;
}

inline DWORD LookedUpGdiObjects()
{
    DWORD n = 0;
    for (UINT_PTR i = 1; i < 0x10000; ++i)
        if (GetObjectType((HGDIOBJ)i)) ++n;
    return n;
}

struct WindowCount {
    DWORD pid;
    DWORD n;
    static BOOL CALLBACK Child(HWND, LPARAM l)
    {
        ++((WindowCount*)l)->n;
        return TRUE;
    }
    static BOOL CALLBACK Top(HWND h, LPARAM l)
    {
        WindowCount* c = (WindowCount*)l;
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == c->pid) {
            ++c->n;
            EnumChildWindows(h, &Child, l);
        }
        return TRUE;
    }
};

// The windows of this process: top-level ones, message-only ones and all
// their descendants.
inline DWORD CountOwnWindows()
{
    WindowCount c = {GetCurrentProcessId(), 0};
    EnumWindows(&WindowCount::Top, (LPARAM)&c);
    for (HWND h = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExA(HWND_MESSAGE, h, nullptr, nullptr))
        WindowCount::Top(h, (LPARAM)&c);
    return c.n;
}

inline DWORD LookedUpUserObjects()
{
    typedef HCURSOR(WINAPI * FrameInfo)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);
    static FrameInfo s_frameInfo =
        (FrameInfo)(void*)GetProcAddress(GetModuleHandleA("user32.dll"), "GetCursorFrameInfo");
    DWORD n = CountOwnWindows();
    // USER handles step by two from 0x20; the low word names the entry
    for (UINT_PTR i = 0x20; i < 0x10000; i += 2) {
        DWORD rate = 0, steps = 0;
        if (IsMenu((HMENU)i) || CopyAcceleratorTableA((HACCEL)i, nullptr, 0) > 0 ||
            (s_frameInfo && s_frameInfo((HCURSOR)i, 0, 0, &rate, &steps)))
            ++n;
    }
    return n;
}

// The kernel handles of this process from the system's handle list.
inline DWORD LookedUpHandles()
{
    struct Entry {
        ULONG pid;
        BYTE type, flags;
        USHORT value;
        PVOID object;
        ULONG access;
    };
    typedef LONG(WINAPI * QuerySystem)(ULONG, PVOID, ULONG, PULONG);
    static QuerySystem s_query =
        (QuerySystem)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
    if (!s_query) return 0;
    DWORD n = 0;
    for (ULONG size = 1 << 18; size <= (1u << 26); size *= 4) {
        void* buf = VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE);
        if (!buf) return 0;
        ULONG got = 0;
        LONG status = s_query(16 /* handles */, buf, size, &got);
        if (status == 0) {
            ULONG count = *(const ULONG*)buf;
            const Entry* e = (const Entry*)((const char*)buf + sizeof(void*));
            if (count <= (size - sizeof(void*)) / sizeof(Entry))
                for (ULONG i = 0; i < count; ++i)
                    if (e[i].pid == GetCurrentProcessId()) ++n;
        }
        VirtualFree(buf, 0, MEM_RELEASE);
        if (status != (LONG)0xC0000004) break;  // anything but "too small" ends
    }
    return n;
}

inline ProcCounters ReadProcCounters()
{
    ProcCounters c;
    HANDLE self = GetCurrentProcess();
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(self, (PROCESS_MEMORY_COUNTERS*)&pmc, sizeof pmc)) c.privateBytes = pmc.PrivateUsage;
    if (!c.privateBytes) c.privateBytes = CommittedPrivateBytes();
    c.gdi = GetGuiResources(self, GR_GDIOBJECTS);
    if (!c.gdi) c.gdi = LookedUpGdiObjects();
    c.user = GetGuiResources(self, GR_USEROBJECTS);
    if (!c.user) c.user = LookedUpUserObjects();
    if (!GetProcessHandleCount(self, &c.handles) || !c.handles) c.handles = LookedUpHandles();
    return c;
}

} // namespace vqtest
