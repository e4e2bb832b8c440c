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
#include <string>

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
    std::string* list;   // the windows' classes, when asked for
    static void Note(HWND h, WindowCount* c)
    {
        ++c->n;
        if (!c->list) return;
        char cls[128] = "", up[128] = "";
        GetClassNameA(h, cls, sizeof cls);
        HWND parent = GetAncestor(h, GA_PARENT), owner = GetWindow(h, GW_OWNER);
        if (owner) GetClassNameA(owner, up, sizeof up);
        else if (parent && parent != GetDesktopWindow()) GetClassNameA(parent, up, sizeof up);
        *c->list += std::string(" ") + cls + (up[0] ? std::string("<") + up : std::string());
    }
    static BOOL CALLBACK Child(HWND h, LPARAM l)
    {
        Note(h, (WindowCount*)l);
        return TRUE;
    }
    static BOOL CALLBACK Top(HWND h, LPARAM l)
    {
        WindowCount* c = (WindowCount*)l;
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == c->pid) {
            Note(h, c);
            EnumChildWindows(h, &Child, l);
        }
        return TRUE;
    }
};

// The windows of this process: top-level ones, message-only ones and all
// their descendants; list, when given, gets their classes.
inline DWORD CountOwnWindows(std::string* list = nullptr)
{
    WindowCount c = {GetCurrentProcessId(), 0, list};
    EnumWindows(&WindowCount::Top, (LPARAM)&c);
    for (HWND h = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExA(HWND_MESSAGE, h, nullptr, nullptr))
        WindowCount::Top(h, (LPARAM)&c);
    return c.n;
}

// list, when given, gets what was counted: each window's class (after "<"
// its owner's or parent's) and the menus, accelerator tables and cursors
// or icons by number.
inline DWORD LookedUpUserObjects(std::string* list = nullptr)
{
    typedef HCURSOR(WINAPI * FrameInfo)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);
    static FrameInfo s_frameInfo =
        (FrameInfo)(void*)GetProcAddress(GetModuleHandleA("user32.dll"), "GetCursorFrameInfo");
    DWORD n = CountOwnWindows(list);
    DWORD menus = 0, accels = 0, cursors = 0;
    // USER handles step by two from 0x20; the low word names the entry
    for (UINT_PTR i = 0x20; i < 0x10000; i += 2) {
        DWORD rate = 0, steps = 0;
        if (IsMenu((HMENU)i))
            ++menus;
        else if (CopyAcceleratorTableA((HACCEL)i, nullptr, 0) > 0)
            ++accels;
        else if (s_frameInfo && s_frameInfo((HCURSOR)i, 0, 0, &rate, &steps))
            ++cursors;
    }
    if (list)
        *list += "; menus " + std::to_string(menus) + ", accelerator tables " + std::to_string(accels) +
                 ", cursors and icons " + std::to_string(cursors);
    return n + menus + accels + cursors;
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
