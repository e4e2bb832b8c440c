// wexahelp.dll: the crash-dump helper that the program loads by name.
//
// Two entry points, looked up with GetProcAddress:
//   WexaSetUp(folder, application name) -> null, or an error text
//   WexaWriteDump(process, process id, exception pointers, folder,
//                 application name, 0, 0) -> null, or an error text
// Both are __cdecl and exported without decoration.
//
// The set-up creates the dump folder (with its parents). A dump is written
// as "<folder><name>_<yyyymmdd>_<hhmmss>_<pid>.dmp" with dbghelp's
// MiniDumpWriteDump; where that is missing or fails, a text record
// "<same name>.txt" of the exception (code, flags, address, registers) is
// written instead. The error texts are static and stay valid.
#include <windows.h>
#include <dbghelp.h>
#include <cstdio>
#include <cstring>
#include "cp932.h"

namespace {

char g_szFolder[MAX_PATH];
char g_szName[MAX_PATH];

void JoinFolder(char* out, size_t cb, const char* folder)
{
    out[0] = 0;
    if (!folder) return;
    strncpy(out, folder, cb - 2);
    out[cb - 2] = 0;
    size_t n = strlen(out);
    if (n && out[n - 1] != '\\' && out[n - 1] != '/') {
        out[n] = '\\';
        out[n + 1] = 0;
    }
}

// Creates every missing folder of path (which ends with a backslash).
bool MakeFolders(const char* path)
{
    char buf[MAX_PATH];
    strncpy(buf, path, sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
    for (char* p = buf; *p; ++p) {
        // double-byte characters: a trail byte may be 0x5C
        if (Cp932CharLen(p) == 2) {
            ++p;
            continue;
        }
        if (*p != '\\' && *p != '/') continue;
        if (p == buf || p[-1] == ':') continue;
        char c = *p;
        *p = 0;
        if (!CreateDirectoryA(buf, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            DWORD a = GetFileAttributesA(buf);
            if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
        }
        *p = c;
    }
    DWORD a = GetFileAttributesA(buf);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void BaseName(char* out, size_t cb, const char* folder, const char* name, DWORD pid)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    char dir[MAX_PATH];
    JoinFolder(dir, sizeof dir, folder);
    snprintf(out, cb, "%s%s_%04u%02u%02u_%02u%02u%02u_%lu", dir, (name && *name) ? name : "APP",
             st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, (unsigned long)pid);
}

bool WriteTextRecord(const char* base, EXCEPTION_POINTERS* ep, DWORD pid, const char* why)
{
    char path[MAX_PATH + 8];
    snprintf(path, sizeof path, "%s.txt", base);
    FILE* f = fopen(path, "w");
    if (!f) return false;
    fprintf(f, "process %lu\n", (unsigned long)pid);
    if (why) fprintf(f, "dump not written: %s\n", why);
    if (ep && ep->ExceptionRecord) {
        const EXCEPTION_RECORD* r = ep->ExceptionRecord;
        fprintf(f, "exception code 0x%08lX flags 0x%08lX address %p\n", (unsigned long)r->ExceptionCode,
                (unsigned long)r->ExceptionFlags, r->ExceptionAddress);
        for (DWORD i = 0; i < r->NumberParameters && i < EXCEPTION_MAXIMUM_PARAMETERS; ++i)
            fprintf(f, "parameter %lu 0x%08lX\n", (unsigned long)i, (unsigned long)r->ExceptionInformation[i]);
    } else {
        fprintf(f, "no exception record\n");
    }
#if defined(_M_IX86) || defined(__i386__)
    if (ep && ep->ContextRecord) {
        const CONTEXT* c = ep->ContextRecord;
        fprintf(f, "eax %08lX ebx %08lX ecx %08lX edx %08lX esi %08lX edi %08lX\n", c->Eax, c->Ebx, c->Ecx,
                c->Edx, c->Esi, c->Edi);
        fprintf(f, "eip %08lX esp %08lX ebp %08lX eflags %08lX\n", c->Eip, c->Esp, c->Ebp, c->EFlags);
    }
#endif
    fclose(f);
    return true;
}

typedef BOOL(WINAPI* PFN_MINIDUMP)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                   PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

} // namespace

extern "C" __declspec(dllexport) const char* __cdecl WexaSetUp(const char* folder, const char* name)
{
    if (!folder || !*folder) return "WexaSetUp: no dump folder";
    char dir[MAX_PATH];
    JoinFolder(dir, sizeof dir, folder);
    if (!MakeFolders(dir)) return "WexaSetUp: the dump folder cannot be created";
    strcpy(g_szFolder, dir);
    strncpy(g_szName, name ? name : "", sizeof g_szName - 1);
    return nullptr;
}

extern "C" __declspec(dllexport) const char* __cdecl WexaWriteDump(HANDLE process, DWORD pid,
                                                                  EXCEPTION_POINTERS* ep, const char* folder,
                                                                  const char* name, int, int)
{
    const char* dir = (folder && *folder) ? folder : g_szFolder;
    if (!*dir) return "WexaWriteDump: no dump folder";
    char d2[MAX_PATH];
    JoinFolder(d2, sizeof d2, dir);
    MakeFolders(d2);
    char base[MAX_PATH];
    BaseName(base, sizeof base, d2, (name && *name) ? name : g_szName, pid);

    const char* why = "MiniDumpWriteDump is not available";
    HMODULE dbg = LoadLibraryA("dbghelp.dll");
    PFN_MINIDUMP pfn = dbg ? (PFN_MINIDUMP)(void*)GetProcAddress(dbg, "MiniDumpWriteDump") : nullptr;
    if (pfn) {
        char path[MAX_PATH + 8];
        snprintf(path, sizeof path, "%s.dmp", base);
        HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            MINIDUMP_EXCEPTION_INFORMATION mei;
            mei.ThreadId = GetCurrentThreadId();
            mei.ExceptionPointers = ep;
            mei.ClientPointers = FALSE;
            BOOL ok = pfn(process ? process : GetCurrentProcess(), pid ? pid : GetCurrentProcessId(), h,
                          MiniDumpNormal, ep ? &mei : nullptr, nullptr, nullptr);
            CloseHandle(h);
            if (ok) {
                FreeLibrary(dbg);
                return nullptr;
            }
            DeleteFileA(path);
            why = "MiniDumpWriteDump failed";
        } else {
            why = "the dump file cannot be created";
        }
    }
    if (dbg) FreeLibrary(dbg);
    if (WriteTextRecord(base, ep, pid, why)) return nullptr;
    return "WexaWriteDump: neither a dump nor a text record could be written";
}
